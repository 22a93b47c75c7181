// Saved-register tables: for each register of a frame's caller, where its
// value is (a register of the frame, memory, a number, bytes, nowhere),
// and the cache of table-driven unwinders built on them.
#pragma once

#include "vorn/defs.h"
#include "vorn/frame.h"
#include "vornsupport/array-view.h"

struct regcache_map_entry;

enum class trad_frame_saved_reg_kind
{
  UNKNOWN = 0,
  VALUE,
  REALREG,
  ADDR,
  VALUE_BYTES,
};

/* One rule: how the caller's value of one register is found.  */
struct trad_frame_saved_reg
{
  void set_value (LONGEST val)
  {
    m_kind = trad_frame_saved_reg_kind::VALUE;
    m_reg.value = val;
  }
  void set_realreg (int realreg)
  {
    m_kind = trad_frame_saved_reg_kind::REALREG;
    m_reg.realreg = realreg;
  }
  void set_addr (LONGEST addr)
  {
    m_kind = trad_frame_saved_reg_kind::ADDR;
    m_reg.addr = addr;
  }
  void set_unknown ()
  {
    m_kind = trad_frame_saved_reg_kind::UNKNOWN;
  }
  void set_value_bytes (const vorn_byte *value_bytes)
  {
    m_kind = trad_frame_saved_reg_kind::VALUE_BYTES;
    m_reg.value_bytes = value_bytes;
  }

  LONGEST value () const { return m_reg.value; }
  int realreg () const { return m_reg.realreg; }
  LONGEST addr () const { return m_reg.addr; }
  const vorn_byte *value_bytes () const { return m_reg.value_bytes; }

  bool is_value () const
  {
    return m_kind == trad_frame_saved_reg_kind::VALUE;
  }
  bool is_realreg () const
  {
    return m_kind == trad_frame_saved_reg_kind::REALREG;
  }
  bool is_addr () const { return m_kind == trad_frame_saved_reg_kind::ADDR; }
  bool is_unknown () const
  {
    return m_kind == trad_frame_saved_reg_kind::UNKNOWN;
  }
  bool is_value_bytes () const
  {
    return m_kind == trad_frame_saved_reg_kind::VALUE_BYTES;
  }

private:
  trad_frame_saved_reg_kind m_kind;
  union
  {
    LONGEST value;
    int realreg;
    LONGEST addr;
    const vorn_byte *value_bytes;
  } m_reg;
};

struct trad_frame_cache;

/* Every caller register is the frame's register of the same number.  */
extern void trad_frame_reset_saved_regs (struct vornarch *arch,
					 trad_frame_saved_reg *regs);
extern trad_frame_saved_reg *trad_frame_alloc_saved_regs
  (struct vornarch *arch);
extern trad_frame_saved_reg *trad_frame_alloc_saved_regs
  (frame_info_ptr this_frame);

extern struct trad_frame_cache *trad_frame_cache_zalloc
  (frame_info_ptr this_frame);

extern void trad_frame_set_reg_value (struct trad_frame_cache *this_cache,
				      int regnum, LONGEST val);
extern void trad_frame_set_reg_realreg (struct trad_frame_cache *this_cache,
					int regnum, int realreg);
extern void trad_frame_set_reg_addr (struct trad_frame_cache *this_cache,
				     int regnum, CORE_ADDR addr);
extern void trad_frame_set_reg_value_bytes
  (struct trad_frame_cache *this_cache, int regnum,
   vorn::array_view<const vorn_byte> bytes);

/* Rules for the block of SIZE bytes at ADDR that REGMAP describes.  */
extern void trad_frame_set_reg_regmap (struct trad_frame_cache *this_cache,
				       const struct regcache_map_entry *regmap,
				       CORE_ADDR addr, size_t size);

extern void trad_frame_set_id (struct trad_frame_cache *this_cache,
			       struct frame_id this_id);
extern void trad_frame_get_id (struct trad_frame_cache *this_cache,
			       struct frame_id *this_id);
extern void trad_frame_set_this_base (struct trad_frame_cache *this_cache,
				      CORE_ADDR this_base);
extern CORE_ADDR trad_frame_get_this_base (struct trad_frame_cache *this_cache);

/* The caller's value of REGNUM by its rule in REGS.  */
extern struct value *trad_frame_get_prev_register
  (frame_info_ptr this_frame, trad_frame_saved_reg *regs, int regnum);
extern struct value *trad_frame_get_register
  (struct trad_frame_cache *this_cache, frame_info_ptr this_frame,
   int regnum);
