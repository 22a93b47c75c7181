// Saved-register tables of table-driven unwinders: one rule per register
// of the caller, on the frame obstack, and the values the rules give.

#include "vorn/defs.h"
#include "vorn/trad-frame.h"

#include "vorn/findvar.h"
#include "vorn/frame-unwind.h"
#include "vorn/regcache.h"
#include "vorn/regset.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"

/* On the frame obstack, freed without destructors: the frame is held by
   its raw record, not by a handle.  */
struct trad_frame_cache
{
  frame_info *this_frame;
  CORE_ADDR this_base;
  // One rule per cooked register, indexed by register number. The setters index it directly, so a
  // number passed to them must be at least 0 and below vornarch_num_cooked_regs.
  trad_frame_saved_reg *prev_regs;
  struct frame_id this_id;
};

// The identity rule is the starting state: a register for which an unwinder records nothing counts
// as unchanged by the call and is read from this frame.
void
trad_frame_reset_saved_regs (struct vornarch *arch,
			     trad_frame_saved_reg *regs)
{
  int numregs = vornarch_num_cooked_regs (arch);
  for (int regnum = 0; regnum < numregs; regnum++)
    regs[regnum].set_realreg (regnum);
}

trad_frame_saved_reg *
trad_frame_alloc_saved_regs (struct vornarch *arch)
{
  int numregs = vornarch_num_cooked_regs (arch);
  auto *this_saved_regs = static_cast<trad_frame_saved_reg *>
    (frame_obstack_zalloc (numregs * sizeof (trad_frame_saved_reg)));
  // Zeroed entries have the kind UNKNOWN, which trad_frame_get_prev_register reports as optimized
  // out, so the identity rules must be in place before the table is handed out.
  trad_frame_reset_saved_regs (arch, this_saved_regs);
  return this_saved_regs;
}

trad_frame_saved_reg *
trad_frame_alloc_saved_regs (frame_info_ptr this_frame)
{
  return trad_frame_alloc_saved_regs (get_frame_arch (this_frame));
}

// The base and the id stay zero until their setters run; the register rules are usable at once.
// The table and the cache share the frame obstack's lifetime, so neither is freed singly.
struct trad_frame_cache *
trad_frame_cache_zalloc (frame_info_ptr this_frame)
{
  trad_frame_cache *this_trad_cache
    = FRAME_OBSTACK_ZALLOC<trad_frame_cache> ();
  this_trad_cache->prev_regs = trad_frame_alloc_saved_regs (this_frame);
  this_trad_cache->this_frame = this_frame.get ();
  return this_trad_cache;
}

void
trad_frame_set_reg_value (struct trad_frame_cache *this_trad_cache,
			  int regnum, LONGEST val)
{
  this_trad_cache->prev_regs[regnum].set_value (val);
}

// REALREG is a register of this frame, not of the caller: with REGNUM 16 and REALREG 14, the
// caller's register 16 is read from this frame's register 14.
void
trad_frame_set_reg_realreg (struct trad_frame_cache *this_trad_cache,
			    int regnum, int realreg)
{
  this_trad_cache->prev_regs[regnum].set_realreg (realreg);
}

// Only the address is recorded; memory is read when the register's value is asked for.
void
trad_frame_set_reg_addr (struct trad_frame_cache *this_trad_cache,
			 int regnum, CORE_ADDR addr)
{
  this_trad_cache->prev_regs[regnum].set_addr (addr);
}

// The rule keeps a bare pointer without a length, so BYTES must cover the whole register.
void
trad_frame_set_reg_value_bytes (struct trad_frame_cache *this_trad_cache,
				int regnum,
				vorn::array_view<const vorn_byte> bytes)
{
  /* The caller's buffer may go away.  */
  vorn_byte *data
    = static_cast<vorn_byte *> (frame_obstack_zalloc (bytes.size ()));
  memcpy (data, bytes.data (), bytes.size ());
  this_trad_cache->prev_regs[regnum].set_value_bytes (data);
}

// Walks the map with OFFS as the running offset into the block. An entry with count 4, regno 0 and
// size 8 at ADDR 0x1000 places registers 0 to 3 at 0x1000, 0x1008, 0x1010 and 0x1018, if they are
// at most 8 bytes wide. Registers not reached keep their earlier rules.
void
trad_frame_set_reg_regmap (struct trad_frame_cache *this_trad_cache,
			   const struct regcache_map_entry *regmap,
			   CORE_ADDR addr, size_t size)
{
  struct vornarch *arch = get_frame_arch (frame_info_ptr (this_trad_cache->this_frame));
  enum bfd_endian byte_order = vornarch_byte_order (arch);
  size_t offs = 0;

  for (; regmap->count != 0; regmap++)
    {
      int regno = regmap->regno;
      int slot_size = regmap->size;
      // Size 0 means the register's own size. A skip entry has no register to ask, so its size is
      // taken as written.
      if (slot_size == 0 && regno != REGCACHE_MAP_SKIP)
	slot_size = register_size (arch, regno);

      /* The bound is checked against a run's first slot only.  */
      if (offs + slot_size > size)
	break;

      if (regno == REGCACHE_MAP_SKIP)
	offs += regmap->count * slot_size;
      else
	for (; regno < regmap->regno + regmap->count; regno++)
	  {
	    // An address rule makes the reader fetch a full register, which from a narrower slot would
	    // run into the next one. Such a slot is therefore read now and stored as a zero-extended
	    // number; if the read fails, the earlier rule stays.
	    if (slot_size >= register_size (arch, regno))
	      trad_frame_set_reg_addr (this_trad_cache, regno, addr + offs);
	    else
	      {
		/* A narrow slot holds the register's low part.  */
		std::vector<vorn_byte> buf (slot_size);
		if (target_read_memory (addr + offs, buf.data (), slot_size)
		    == 0)
		  trad_frame_set_reg_value
		    (this_trad_cache, regno,
		     extract_unsigned_integer (buf.data (), slot_size,
					       byte_order));
	      }
	    offs += slot_size;
	  }
    }
}

void
trad_frame_set_id (struct trad_frame_cache *this_trad_cache,
		   struct frame_id this_id)
{
  this_trad_cache->this_id = this_id;
}

void
trad_frame_get_id (struct trad_frame_cache *this_trad_cache,
		   struct frame_id *this_id)
{
  *this_id = this_trad_cache->this_id;
}

void
trad_frame_set_this_base (struct trad_frame_cache *this_trad_cache,
			  CORE_ADDR this_base)
{
  this_trad_cache->this_base = this_base;
}

CORE_ADDR
trad_frame_get_this_base (struct trad_frame_cache *this_trad_cache)
{
  return this_trad_cache->this_base;
}

// Turns a rule into a value by its kind. The kind must be tested before the payload is read,
// because the payloads share a union. An UNKNOWN rule gives a value marked optimized out.
struct value *
trad_frame_get_prev_register (frame_info_ptr this_frame,
			      trad_frame_saved_reg *this_saved_regs,
			      int regnum)
{
  const trad_frame_saved_reg &reg = this_saved_regs[regnum];
  if (reg.is_addr ())
    return frame_unwind_got_memory (this_frame, regnum, reg.addr ());
  else if (reg.is_realreg ())
    return frame_unwind_got_register (this_frame, regnum, reg.realreg ());
  else if (reg.is_value ())
    return frame_unwind_got_constant (this_frame, regnum, reg.value ());
  else if (reg.is_value_bytes ())
    return frame_unwind_got_bytes (this_frame, regnum, reg.value_bytes ());
  else
    return frame_unwind_got_optimized (this_frame, regnum);
}

struct value *
trad_frame_get_register (struct trad_frame_cache *this_trad_cache,
			 frame_info_ptr this_frame, int regnum)
{
  return trad_frame_get_prev_register (this_frame,
				       this_trad_cache->prev_regs, regnum);
}
