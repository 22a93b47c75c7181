// The register cache: the registers of one thread with a status per
// register, fetched from the target stack on demand and written through;
// detached buffers and snapshots for saving and restoring registers.
#pragma once

#include <cstring>
#include <memory>
#include <type_traits>

#include "vorn/defs.h"
#include "vorn/ptid.h"
#include "vornsupport/array-view.h"
#include "vornsupport/function-view.h"

struct address_space;
struct reggroup;
struct regset;
struct thread_info;
struct type;
struct value;
struct vornarch;
class process_stratum_target;

/* The register layout of one architecture: raw registers back to back in
   number order, pseudo registers after them.  */
struct regcache_descr
{
  struct vornarch *arch = nullptr;
  /* The architecture's raw count, which every register access checks
     against.  */
  int nr_raw_registers = 0;
  long sizeof_raw_registers = 0;
  int nr_cooked_registers = 0;
  long sizeof_cooked_registers = 0;
  long *register_offset = nullptr;
  long *sizeof_register = nullptr;
  struct type **register_type = nullptr;
};

/* The integer types of the integer reads and writes.  */
template<typename T>
using RequireLongest
  = std::enable_if_t<std::is_same<T, LONGEST>::value
		     || std::is_same<T, ULONGEST>::value>;

enum register_status : signed char
{
  /* Never fetched, or invalidated: the bytes mean nothing.  */
  REG_UNKNOWN = 0,
  REG_VALID = 1,
  /* The target cannot give the register; it reads as zero.  */
  REG_UNAVAILABLE = -1,
};

/* The type and size of cooked register REGNUM of ARCH.  */
extern struct type *register_type (struct vornarch *arch, int regnum);
extern int register_size (struct vornarch *arch, int regnum);

/* The source of a snapshot: fills BUF with register REGNUM.  */
using register_read_ftype
  = vorn::function_view<register_status (int regnum, vorn_byte *buf)>;

/* The interface shared by every register buffer.  */
struct reg_buffer_common
{
  virtual ~reg_buffer_common () = default;

  virtual register_status get_register_status (int regnum) const = 0;
  virtual void raw_supply (int regnum, const void *buf) = 0;
  virtual void raw_collect (int regnum, void *buf) const = 0;
  virtual bool raw_compare (int regnum, const void *buf,
			    int offset) const = 0;
};

/* The bytes and statuses of the registers of one architecture.  */
class reg_buffer : public reg_buffer_common
{
public:
  reg_buffer (struct vornarch *arch, bool has_pseudo);
  DISABLE_COPY_AND_ASSIGN (reg_buffer);

  struct vornarch *arch () const;
  int num_raw_registers () const;

  register_status get_register_status (int regnum) const override;

  /* Copy BUF in and mark the register valid; a null BUF marks it
     unavailable with zero bytes.  A fetch supplies every register one by
     one, so the copy of a valid one is inline.  */
  void raw_supply (int regnum, const void *buf) override
  {
    int count = (m_has_pseudo ? m_descr->nr_cooked_registers
		 : m_descr->nr_raw_registers);
    if (buf == nullptr || regnum < 0 || regnum >= count)
      {
	raw_supply_other (regnum, buf);
	return;
      }
    m_register_status[regnum] = REG_VALID;
    copy_register_bytes (m_registers.get ()
			 + m_descr->register_offset[regnum],
			 buf, m_descr->sizeof_register[regnum]);
  }
  void raw_supply (int regnum, vorn::array_view<const vorn_byte> buf)
  {
    raw_supply (regnum, buf.data ());
  }
  void raw_supply_integer (int regnum, const vorn_byte *addr, int addr_len,
			   bool is_signed);
  void raw_supply_zeroed (int regnum);
  void raw_supply_part (int regnum, int offset, int len,
			const vorn_byte *in);

  /* Copy the register's bytes out whatever its status.  */
  void raw_collect (int regnum, void *buf) const override;
  void raw_collect_integer (int regnum, vorn_byte *addr, int addr_len,
			    bool is_signed) const;
  void raw_collect_part (int regnum, int offset, int len,
			 vorn_byte *out) const;

  /* Whether the register's bytes from OFFSET on equal those at BUF.  */
  bool raw_compare (int regnum, const void *buf, int offset) const override;

  void invalidate (int regnum);

protected:
  /* Copy the SIZE bytes of a register.  The common register sizes get
     copies of a fixed length, which compile to a few moves rather than a
     call.  */
  static void copy_register_bytes (void *dst, const void *src, size_t size)
  {
    /* Inlined into a caller whose buffer fits its register, the copies of
       the other sizes look out of bounds to the compiler; they are not
       taken.  */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    switch (size)
      {
      case 4:
	memcpy (dst, src, 4);
	break;
      case 8:
	memcpy (dst, src, 8);
	break;
      case 10:
	memcpy (dst, src, 10);
	break;
      case 16:
	memcpy (dst, src, 16);
	break;
      default:
	memcpy (dst, src, size);
	break;
      }
#pragma GCC diagnostic pop
  }

  /* Check REGNUM against the registers this buffer stores.  */
  void assert_regnum (int regnum) const;
  vorn_byte *register_buffer (int regnum) const;
  int register_size_of (int regnum) const;

  /* Fill the buffer, pseudo registers included, with the registers of the
     save group read by COOKED_READ.  */
  void save (register_read_ftype cooked_read);

  struct regcache_descr *m_descr;
  bool m_has_pseudo;
  std::unique_ptr<vorn_byte[]> m_registers;
  std::unique_ptr<register_status[]> m_register_status;

private:
  /* raw_supply of an unavailable register, or one out of range.  */
  void raw_supply_other (int regnum, const void *buf);

  friend class regcache;
  friend class detached_regcache;
};

/* A buffer that can be read; a live cache fetches a raw register before
   it is read.  */
class readable_regcache : public reg_buffer
{
public:
  using reg_buffer::reg_buffer;

  /* Bring raw register REGNUM up to date.  */
  virtual void raw_update (int regnum) = 0;

  /* Each read returns the status, with zero bytes unless valid.  */
  register_status raw_read (int regnum, vorn_byte *buf);
  template<typename T, typename = RequireLongest<T>>
  register_status raw_read (int regnum, T *val);

  register_status raw_read_part (int regnum, int offset, int len,
				 vorn_byte *buf);

  /* Most reads are of raw registers already fetched: those are inline
     copies.  */
  register_status cooked_read (int regnum, vorn_byte *buf)
  {
    if (regnum >= 0 && regnum < m_descr->nr_raw_registers
	&& m_register_status[regnum] == REG_VALID)
      {
	copy_register_bytes (buf,
			     m_registers.get ()
			     + m_descr->register_offset[regnum],
			     m_descr->sizeof_register[regnum]);
	return REG_VALID;
      }
    return cooked_read_other (regnum, buf);
  }
  template<typename T, typename = RequireLongest<T>>
  register_status cooked_read (int regnum, T *val);

  register_status cooked_read_part (int regnum, int offset, int len,
				    vorn_byte *buf);

  /* The register as a value of its type.  */
  struct value *cooked_read_value (int regnum);

protected:
  register_status read_part (int regnum, int offset, int len,
			     vorn_byte *out, bool is_raw);

private:
  /* cooked_read of a register not yet fetched, or computed.  */
  register_status cooked_read_other (int regnum, vorn_byte *buf);
};

/* A buffer bound to no thread.  */
class detached_regcache : public readable_regcache
{
public:
  detached_regcache (struct vornarch *arch, bool has_pseudo)
    : readable_regcache (arch, has_pseudo)
  {
  }

  void raw_update (int regnum) override {}
};

/* A snapshot of a thread's registers, pseudo registers included.  */
class readonly_detached_regcache : public readable_regcache
{
public:
  explicit readonly_detached_regcache (class regcache &src);
  readonly_detached_regcache (struct vornarch *arch,
			      register_read_ftype cooked_read)
    : readable_regcache (arch, true)
  {
    save (cooked_read);
  }

  void raw_update (int regnum) override {}
};

/* The live cache of one thread: reads fetch through the target stack,
   writes go through to it.  */
class regcache final : public detached_regcache
{
public:
  regcache (process_stratum_target *target, struct vornarch *arch,
	    const struct address_space *aspace);
  DISABLE_COPY_AND_ASSIGN (regcache);

  const struct address_space *aspace () const { return m_aspace; }
  process_stratum_target *target () const { return m_target; }

  ptid_t ptid () const;
  void set_ptid (ptid_t ptid) { m_ptid = ptid; }

  void raw_update (int regnum) override;

  void raw_write (int regnum, const vorn_byte *buf);
  template<typename T, typename = RequireLongest<T>>
  void raw_write (int regnum, T val);
  void raw_write_part (int regnum, int offset, int len, const vorn_byte *buf);

  void cooked_write (int regnum, const vorn_byte *buf);
  template<typename T, typename = RequireLongest<T>>
  void cooked_write (int regnum, T val);
  void cooked_write_part (int regnum, int offset, int len,
			  const vorn_byte *buf);

  /* Write the registers of the restore group that SRC holds.  */
  void restore (readonly_detached_regcache *src);

  /* One line of "set debug target" about register REGNO.  */
  void debug_print_register (const char *func, int regno);

  /* Copy register REGNUM (-1: every register of the map) between the
     cache and the block BUF of SIZE bytes laid out by REGSET's map, whose
     register numbers are offset by REGBASE.  */
  void supply_regset (const struct regset *regset, int regbase, int regnum,
		      const void *buf, size_t size);
  void supply_regset (const struct regset *regset, int regnum,
		      const void *buf, size_t size);
  void collect_regset (const struct regset *regset, int regbase,
		       int regnum, void *buf, size_t size) const;
  void collect_regset (const struct regset *regset, int regnum,
		       void *buf, size_t size) const;

private:
  void write_part (int regnum, int offset, int len, const vorn_byte *in,
		   bool is_raw);

  /* Supplying passes OUT_REGCACHE and IN_BUF, collecting OUT_BUF.  */
  void transfer_regset (const struct regset *regset, int regbase,
			struct regcache *out_regcache, int regnum,
			const void *in_buf, void *out_buf, size_t size) const;
  void transfer_regset_register (struct regcache *out_regcache, int regnum,
				 const vorn_byte *in_buf, vorn_byte *out_buf,
				 int slot_size, int offs) const;

  const struct address_space *m_aspace;
  process_stratum_target *m_target;
  ptid_t m_ptid = minus_one_ptid;
};

typedef std::unique_ptr<regcache> regcache_up;

extern int regcache_register_size (const reg_buffer *regcache, int regnum);

extern enum register_status regcache_raw_read_signed
  (readable_regcache *regcache, int regnum, LONGEST *val);
extern enum register_status regcache_raw_read_unsigned
  (readable_regcache *regcache, int regnum, ULONGEST *val);
extern void regcache_raw_write_signed (struct regcache *regcache, int regnum,
				       LONGEST val);
extern void regcache_raw_write_unsigned (struct regcache *regcache,
					 int regnum, ULONGEST val);
extern enum register_status regcache_cooked_read_signed
  (readable_regcache *regcache, int regnum, LONGEST *val);
extern enum register_status regcache_cooked_read_unsigned
  (readable_regcache *regcache, int regnum, ULONGEST *val);
extern void regcache_cooked_write_signed (struct regcache *regcache,
					  int regnum, LONGEST val);
extern void regcache_cooked_write_unsigned (struct regcache *regcache,
					    int regnum, ULONGEST val);
/* The signed value; NOT_AVAILABLE_ERROR when it is unavailable.  */
extern LONGEST regcache_raw_get_signed (readable_regcache *regcache,
					int regnum);

extern CORE_ADDR regcache_read_pc (readable_regcache *regcache);
/* The PC, or 0 when it cannot be read.  */
extern CORE_ADDR regcache_read_pc_protected (readable_regcache *regcache);
extern void regcache_write_pc (struct regcache *regcache, CORE_ADDR pc);

/* The cache of a thread, made when missing.  */
extern struct regcache *get_thread_arch_aspace_regcache
  (process_stratum_target *target, ptid_t ptid, struct vornarch *arch,
   const struct address_space *aspace);
extern struct regcache *get_thread_arch_regcache
  (process_stratum_target *target, ptid_t ptid, struct vornarch *arch);
extern struct regcache *get_thread_regcache (process_stratum_target *target,
					     ptid_t ptid);
extern struct regcache *get_thread_regcache (thread_info *thread);
extern struct regcache *get_thread_regcache_for_ptid (ptid_t ptid);
/* The registers of the current thread.  */
extern struct regcache *get_current_regcache ();

/* Discard the caches PTID selects on TARGET (every cache for a null
   TARGET with minus_one_ptid).  */
extern void registers_changed_ptid (process_stratum_target *target,
				    ptid_t ptid);
extern void registers_changed_thread (thread_info *thread);
/* Forget every cached register.  */
extern void registers_changed ();
