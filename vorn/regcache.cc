// The register cache: the layout of each architecture's registers, the
// buffers with their statuses, fetching on demand, writing through, the
// live caches by target, process, thread and architecture, and snapshots.

#include "vorn/defs.h"
#include "vorn/regcache.h"

#include <unordered_map>

#include "vorn/cli/cli-cmds.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/observable.h"
#include "vorn/process-stratum-target.h"
#include "vorn/reggroups.h"
#include "vorn/regcache-dump.h"
#include "vorn/regset.h"
#include "vorn/ui-file.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/utils.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/registry.h"
#include "vornsupport/print-utils.h"
#include "vornsupport/vorn_obstack.h"
#include "vorn/ui-file.h"


// Caches the registers of debugged threads. A layout built once per architecture gives each
// register its offset and size. Buffers hold bytes with a status per register: a read fetches from
// the target only while the status is unknown, and a write goes to the buffer and then the target.
// Live caches hold raw registers only and leave pseudo registers to the architecture; snapshots
// can hold both. The live ones sit in one shared map by target, process and thread, with a
// one-thread memo in front. Any change to that map must also drop the memo, which keeps a plain
// pointer into it.
static const registry<vornarch>::key<struct regcache_descr>
  regcache_descr_handle;

// Returns the layout of ARCH, building it on first use and handing out the same object afterwards.
// The three arrays come from the architecture's own obstack, so they live as long as ARCH does.
static struct regcache_descr *
regcache_descr (struct vornarch *arch)
{
  struct regcache_descr *descr = regcache_descr_handle.get (arch);
  if (descr != nullptr)
    return descr;

  descr = new struct regcache_descr;
  descr->arch = arch;
  descr->nr_raw_registers = vornarch_num_regs (arch);
  descr->nr_cooked_registers
    = vornarch_num_regs (arch) + vornarch_num_pseudo_regs (arch);
  int n = descr->nr_cooked_registers;
  struct obstack *ob = vornarch_obstack (arch);
  descr->register_type = XOBNEWVEC (ob, struct type *, n);
  descr->register_offset = XOBNEWVEC (ob, long, n);
  descr->sizeof_register = XOBNEWVEC (ob, long, n);

  // Registers are packed without gaps, raw ones first and pseudo ones after. With two raw
  // registers of 8 bytes and one pseudo of 4, the offsets are 0, 8 and 16, the raw size is 16 and
  // the cooked size 20. Because the raw part is a prefix, the same offsets serve buffers with and
  // without pseudo registers.
  long offset = 0;
  for (int i = 0; i < n; i++)
    {
      descr->register_type[i] = vornarch_register_type (arch, i);
      descr->sizeof_register[i] = descr->register_type[i]->length ();
      descr->register_offset[i] = offset;
      offset += descr->sizeof_register[i];
      if (i == vornarch_num_regs (arch) - 1)
	descr->sizeof_raw_registers = offset;
    }
  // Without raw registers the loop never meets index -1, so the raw size has to be set here.
  if (vornarch_num_regs (arch) == 0)
    descr->sizeof_raw_registers = 0;
  descr->sizeof_cooked_registers = offset;

  // Registered only once filled in, so no caller can get a half-built layout. For the same reason
  // nothing called from the loop above may ask for this architecture's layout: it would find none
  // and start building another.
  regcache_descr_handle.set (arch, descr);
  return descr;
}

// REGNUM may be raw or pseudo; the arrays cover both, and a number outside them fails the
// assertion instead of reading past the end.
struct type *
register_type (struct vornarch *arch, int regnum)
{
  struct regcache_descr *descr = regcache_descr (arch);
  vorn_assert (regnum >= 0 && regnum < descr->nr_cooked_registers);
  return descr->register_type[regnum];
}

int
register_size (struct vornarch *arch, int regnum)
{
  struct regcache_descr *descr = regcache_descr (arch);
  vorn_assert (regnum >= 0 && regnum < descr->nr_cooked_registers);
  return descr->sizeof_register[regnum];
}

int
regcache_register_size (const reg_buffer *regcache, int regnum)
{
  return register_size (regcache->arch (), regnum);
}

/* Buffers.  */

reg_buffer::reg_buffer (struct vornarch *arch, bool has_pseudo)
  : m_has_pseudo (has_pseudo)
{
  vorn_assert (arch != NULL);
  m_descr = regcache_descr (arch);

  // A buffer without pseudo registers gets room for the raw prefix of the layout only. In a layout
  // of four 8-byte raw and two 4-byte pseudo registers that is 32 bytes and 4 statuses, against 40
  // bytes and 6 statuses with them.
  long bytes = (has_pseudo ? m_descr->sizeof_cooked_registers
		: m_descr->sizeof_raw_registers);
  int count = (has_pseudo ? m_descr->nr_cooked_registers
	       : vornarch_num_regs (arch));
  // The trailing parentheses zero both arrays, so no register starts with stray bytes or a stray
  // status.
  m_registers.reset (new vorn_byte[bytes] ());
  m_register_status.reset (new register_status[count] ());
}

struct vornarch *
reg_buffer::arch () const
{
  return m_descr->arch;
}

int
reg_buffer::num_raw_registers () const
{
  return m_descr->nr_raw_registers;
}

// The upper limit follows what the constructor allocated. A pseudo number in a raw-only buffer has
// a valid offset in the layout but no bytes or status here, so it must be stopped before indexing.
inline void
reg_buffer::assert_regnum (int regnum) const
{
  vorn_assert (regnum >= 0);
  if (m_has_pseudo)
    vorn_assert (regnum < m_descr->nr_cooked_registers);
  else
    vorn_assert (regnum < m_descr->nr_raw_registers);
}

// Does no range check of its own; callers check REGNUM first.
vorn_byte *
reg_buffer::register_buffer (int regnum) const
{
  return m_registers.get () + m_descr->register_offset[regnum];
}

int
reg_buffer::register_size_of (int regnum) const
{
  return m_descr->sizeof_register[regnum];
}

register_status
reg_buffer::get_register_status (int regnum) const
{
  assert_regnum (regnum);
  return m_register_status[regnum];
}

// Changes only the status. The old bytes stay in the buffer, but raw_read no longer trusts them
// and asks for an update first.
void
reg_buffer::invalidate (int regnum)
{
  assert_regnum (regnum);
  m_register_status[regnum] = REG_UNKNOWN;
}

// Stores the value of one register, the whole register being read from BUF. A null BUF means the
// value cannot be had: the bytes become zero, so nothing stale shows through, and the status
// records it as unavailable.
void
reg_buffer::raw_supply_other (int regnum, const void *buf)
{
  assert_regnum (regnum);
  vorn_byte *regbuf = m_registers.get () + m_descr->register_offset[regnum];
  size_t size = m_descr->sizeof_register[regnum];

  if (buf != nullptr)
    {
      copy_register_bytes (regbuf, buf, size);
      m_register_status[regnum] = REG_VALID;
    }
  else
    {
      memset (regbuf, 0, size);
      m_register_status[regnum] = REG_UNAVAILABLE;
    }
}

// ADDR_LEN need not match the register's size; the integer is resized in the architecture's byte
// order, with IS_SIGNED choosing how a wider register is filled.
void
reg_buffer::raw_supply_integer (int regnum, const vorn_byte *addr,
				int addr_len, bool is_signed)
{
  assert_regnum (regnum);
  copy_integer_to_size (register_buffer (regnum), register_size_of (regnum),
			addr, addr_len, is_signed,
			vornarch_byte_order (arch ()));
  m_register_status[regnum] = REG_VALID;
}

// Unlike supplying a null buffer, this makes zero a known value: the register becomes valid.
void
reg_buffer::raw_supply_zeroed (int regnum)
{
  assert_regnum (regnum);
  memset (register_buffer (regnum), 0, register_size_of (regnum));
  m_register_status[regnum] = REG_VALID;
}

// Copies the bytes whatever the status says. A caller that cares whether they mean anything has to
// look at the status itself.
void
reg_buffer::raw_collect (int regnum, void *buf) const
{
  vorn_assert (buf != NULL);
  assert_regnum (regnum);
  /* A store of the general registers collects each of them: the
     description is read here rather than through its accessors.  */
  copy_register_bytes (buf,
		       m_registers.get () + m_descr->register_offset[regnum],
		       m_descr->sizeof_register[regnum]);
}

void
reg_buffer::raw_collect_integer (int regnum, vorn_byte *addr, int addr_len,
				 bool is_signed) const
{
  assert_regnum (regnum);
  copy_integer_to_size (addr, addr_len, register_buffer (regnum),
			register_size_of (regnum), is_signed,
			vornarch_byte_order (arch ()));
}

/* The checks of every partial access of register REGNUM.  */

static void
check_part (const reg_buffer *buf, int regnum, int offset, int len,
	    const void *data)
{
  int size = register_size (buf->arch (), regnum);
  vorn_assert (data != nullptr);
  // An offset equal to the size passes here, but the next check then allows only a length of 0.
  // For an 8-byte register, offset 6 with length 2 is accepted and offset 6 with length 3 is not.
  vorn_assert (offset >= 0 && offset <= size);
  vorn_assert (len >= 0 && offset + len <= size);
}

// Replaces LEN bytes at OFFSET and keeps the others as the buffer has them. The whole register
// ends up valid, so the bytes outside the part should already be meaningful;
// transfer_regset_register zeroes the register first for that reason.
void
reg_buffer::raw_supply_part (int regnum, int offset, int len,
			     const vorn_byte *in)
{
  assert_regnum (regnum);
  check_part (this, regnum, offset, len, in);
  int size = register_size_of (regnum);

  if (offset == 0 && len == 0)
    return;
  if (offset == 0 && len == size)
    {
      raw_supply (regnum, in);
      return;
    }

  // Merge in a copy and supply the result, so that bytes and status change through the same path
  // as a full supply. With offset 2 and length 2 in an 8-byte register, bytes 2 and 3 come from IN
  // and the other six from the buffer.
  vorn_byte *tmp = (vorn_byte *) alloca (size);
  raw_collect (regnum, tmp);
  memcpy (tmp + offset, in, len);
  raw_supply (regnum, tmp);
}

void
reg_buffer::raw_collect_part (int regnum, int offset, int len,
			      vorn_byte *out) const
{
  assert_regnum (regnum);
  check_part (this, regnum, offset, len, out);
  int size = register_size_of (regnum);

  if (offset == 0 && len == 0)
    return;
  if (offset == 0 && len == size)
    {
      raw_collect (regnum, out);
      return;
    }

  vorn_byte *tmp = (vorn_byte *) alloca (size);
  raw_collect (regnum, tmp);
  memcpy (out, tmp + offset, len);
}

// Compares from OFFSET to the end of the register, with BUF pointing at the bytes for OFFSET
// rather than at the register's start. For an 8-byte register and offset 4, four bytes of BUF are
// held against bytes 4 to 7. An offset equal to the size compares nothing and gives true. The
// status plays no part.
bool
reg_buffer::raw_compare (int regnum, const void *buf, int offset) const
{
  vorn_assert (buf != NULL);
  assert_regnum (regnum);
  int size = register_size_of (regnum);
  vorn_assert (offset >= 0 && offset <= size);
  return memcmp (buf, register_buffer (regnum) + offset, size - offset) == 0;
}

// Fills this buffer with a snapshot, getting each value through COOKED_READ. Only registers in the
// save group are asked for; the others keep the unknown status set at the start. The buffer needs
// room for pseudo registers, because the loop runs over all cooked numbers.
void
reg_buffer::save (register_read_ftype cooked_read)
{
  vorn_assert (m_has_pseudo);
  struct vornarch *vornarch = arch ();

  memset (m_registers.get (), 0, m_descr->sizeof_cooked_registers);
  memset (m_register_status.get (), REG_UNKNOWN,
	  m_descr->nr_cooked_registers);

  for (int regnum = 0; regnum < m_descr->nr_cooked_registers; regnum++)
    {
      if (!vornarch_register_reggroup_p (vornarch, regnum, save_reggroup))
	continue;
      vorn_byte *dst = register_buffer (regnum);
      register_status status = cooked_read (regnum, dst);
      // The reader must have settled on an answer. A live source meets this for raw registers,
      // since its raw_update turns an unknown status into an unavailable one.
      vorn_assert (status != REG_UNKNOWN);
      // A reader may have left something in DST even though it reports no value; the snapshot
      // keeps zeros there.
      if (status != REG_VALID)
	memset (dst, 0, register_size_of (regnum));
      m_register_status[regnum] = status;
    }
}

readonly_detached_regcache::readonly_detached_regcache (regcache &src)
  : readable_regcache (src.arch (), true)
{
  // Reading through SRC fetches registers it does not hold yet, so taking a snapshot can access
  // the target and can fail with its errors.
  save ([&] (int regnum, vorn_byte *buf)
	  {
	    return src.cooked_read (regnum, buf);
	  });
}

/* Reads.  */

register_status
readable_regcache::raw_read (int regnum, vorn_byte *buf)
{
  vorn_assert (buf != NULL);
  /* A register already known needs no update: reading a whole register
     file goes through here for each register.  */
  if (regnum < 0 || regnum >= m_descr->nr_raw_registers
      || m_register_status[regnum] == REG_UNKNOWN)
    raw_update (regnum);

  // Out-of-range numbers also went to raw_update above, and for a live cache that asserts the
  // range before this line indexes anything.
  size_t size = m_descr->sizeof_register[regnum];
  if (m_register_status[regnum] != REG_VALID)
    memset (buf, 0, size);
  else
    copy_register_bytes (buf,
			 m_registers.get () + m_descr->register_offset[regnum],
			 size);
  // BUF has been filled either way, with zeros when the status is not valid, so a caller that
  // ignores the status sees 0 and not old contents.
  return m_register_status[regnum];
}

/* Decode the register in BUF of SIZE bytes into *VAL when STATUS says it
   is valid, else 0.  */

template<typename T>
static register_status
decode_register (struct vornarch *arch, register_status status,
		 const vorn_byte *buf, int size, T *val)
{
  enum bfd_endian byte_order = vornarch_byte_order (arch);
  // The signedness of T picks the extension. A 4-byte register holding ffffffff gives -1 for a
  // LONGEST and 4294967295 for a ULONGEST.
  if (status != REG_VALID)
    *val = 0;
  else if (std::is_signed<T>::value)
    *val = extract_signed_integer (buf, size, byte_order);
  else
    *val = extract_unsigned_integer (buf, size, byte_order);
  return status;
}

template<typename T, typename>
register_status
readable_regcache::raw_read (int regnum, T *val)
{
  assert_regnum (regnum);
  vorn_assert (regnum < num_raw_registers ());
  int size = register_size_of (regnum);
  vorn_byte *buf = (vorn_byte *) alloca (size);
  register_status status = raw_read (regnum, buf);
  return decode_register (arch (), status, buf, size, val);
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here. Supporting another type means adding a line for it.
template register_status readable_regcache::raw_read (int, LONGEST *);
template register_status readable_regcache::raw_read (int, ULONGEST *);

// Takes the value from the first source that has it: the raw register, a pseudo value saved in
// this buffer, or the architecture, which computes it by reading through this same cache.
register_status
readable_regcache::cooked_read_other (int regnum, vorn_byte *buf)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);

  if (regnum < m_descr->nr_raw_registers)
    return raw_read (regnum, buf);

  struct vornarch *vornarch = arch ();

  // m_has_pseudo must be tested first: a raw-only cache has no status entry for a pseudo number,
  // and reading one would run past the array.
  if (m_has_pseudo && m_register_status[regnum] != REG_UNKNOWN)
    {
      if (m_register_status[regnum] == REG_VALID)
	memcpy (buf, register_buffer (regnum), register_size_of (regnum));
      else
	memset (buf, 0, register_size_of (regnum));
      return m_register_status[regnum];
    }

  if (vornarch_pseudo_register_read_value_p (vornarch))
    {
      // The computed value is temporary. The mark releases the values made from here on when the
      // block ends, so the contents have to be copied into BUF before returning.
      scoped_value_mark mark;
      struct value *computed
	= vornarch_pseudo_register_read_value (vornarch, this, regnum);
      // A pseudo register counts as valid only if every part of it is available; one missing piece
      // makes the whole result zero and unavailable.
      if (value_entirely_available (computed))
	{
	  memcpy (buf, value_contents_raw (computed).data (),
		  register_size_of (regnum));
	  return REG_VALID;
	}
      memset (buf, 0, register_size_of (regnum));
      return REG_UNAVAILABLE;
    }

  // The other architecture interface fills BUF itself and reports its own status.
  return vornarch_pseudo_register_read (vornarch, this, regnum, buf);
}

template<typename T, typename>
register_status
readable_regcache::cooked_read (int regnum, T *val)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);
  int size = m_descr->sizeof_register[regnum];
  vorn_byte *buf = (vorn_byte *) alloca (size);
  register_status status = cooked_read (regnum, buf);
  return decode_register (arch (), status, buf, size, val);
}

template register_status readable_regcache::cooked_read (int, LONGEST *);
template register_status readable_regcache::cooked_read (int, ULONGEST *);

// Returns the register as a value. A pseudo register not saved here is left to the architecture's
// value interface if it has one, whose result is returned as it stands; anything else becomes a
// register value filled by cooked_read.
struct value *
readable_regcache::cooked_read_value (int regnum)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);

  if (regnum >= num_raw_registers ()
      && (!m_has_pseudo || m_register_status[regnum] == REG_UNKNOWN)
      && vornarch_pseudo_register_read_value_p (arch ()))
    return vornarch_pseudo_register_read_value (arch (), this, regnum);

  struct value *result = allocate_value (register_type (arch (), regnum));
  VALUE_LVAL (result) = lval_register;
  VALUE_REGNUM (result) = regnum;

  // The value still exists when the register is unavailable. Marking all its bytes lets later
  // users tell the zeros cooked_read stored from real ones.
  if (cooked_read (regnum, value_contents_raw (result).data ())
      == REG_UNAVAILABLE)
    mark_value_bytes_unavailable (result, 0,
				  value_type (result)->length ());
  return result;
}

// Reads the whole register and copies out the part. If the register is not valid, a true partial
// read leaves OUT untouched, whereas a read of the full size fills it with zeros.
register_status
readable_regcache::read_part (int regnum, int offset, int len,
			      vorn_byte *out, bool is_raw)
{
  check_part (this, regnum, offset, len, out);
  int size = m_descr->sizeof_register[regnum];

  // Nothing is asked for, so the target is not bothered and the answer is valid even for an
  // unavailable register.
  if (offset == 0 && len == 0)
    return REG_VALID;
  if (offset == 0 && len == size)
    return is_raw ? raw_read (regnum, out) : cooked_read (regnum, out);

  vorn_byte *reg = (vorn_byte *) alloca (size);
  register_status status = (is_raw ? raw_read (regnum, reg)
			    : cooked_read (regnum, reg));
  if (status != REG_VALID)
    return status;
  memcpy (out, reg + offset, len);
  return REG_VALID;
}

register_status
readable_regcache::raw_read_part (int regnum, int offset, int len,
				  vorn_byte *buf)
{
  vorn_assert (regnum >= 0 && regnum < num_raw_registers ());
  return read_part (regnum, offset, len, buf, true);
}

register_status
readable_regcache::cooked_read_part (int regnum, int offset, int len,
				     vorn_byte *buf)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);
  return read_part (regnum, offset, len, buf, false);
}

/* The live cache.  */

regcache::regcache (process_stratum_target *target, struct vornarch *arch,
		    const struct address_space *aspace)
  : detached_regcache (arch, false), m_aspace (aspace), m_target (target)
{
}

ptid_t
regcache::ptid () const
{
  // A live cache must have been given its ptid before anyone asks for it;
  // get_thread_arch_aspace_regcache does that right after construction.
  vorn_assert (m_ptid != minus_one_ptid);
  return m_ptid;
}

// Fetches a raw register unless its status is already settled. An unavailable register counts as
// settled, so it is not requested again until it is invalidated or the cache is discarded.
void
regcache::raw_update (int regnum)
{
  assert_regnum (regnum);

  if (get_register_status (regnum) != REG_UNKNOWN)
    return;

  /* The fetch runs with the thread's inferior current.  */
  vorn::optional<scoped_restore_current_thread> restore_thread;
  inferior *inf = find_inferior_ptid (m_target, m_ptid);
  if (inf != nullptr && inf != current_inferior ())
    {
      // The current selection has to be saved before the switch. It is put back when
      // restore_thread goes out of scope, also if the fetch throws. Usually the inferior is
      // current already and neither step runs.
      restore_thread.emplace ();
      switch_to_inferior_no_thread (inf);
    }

  target_fetch_registers (this, regnum);

  /* A register the target left alone cannot be read.  */
  if (m_register_status[regnum] == REG_UNKNOWN)
    m_register_status[regnum] = REG_UNAVAILABLE;
}

// Writes through: the buffer takes the new value first, then the target stores it from this cache.
// A register that cannot be stored raises an error before anything changes.
void
regcache::raw_write (int regnum, const vorn_byte *buf)
{
  vorn_assert (buf != NULL);
  vorn_assert (regnum >= 0 && regnum < num_raw_registers ());

  /* A write that cannot reach the target must not look successful.  */
  if (vornarch_cannot_store_register (arch (), regnum))
    error (_("Register %s cannot be written."),
	   vornarch_register_name (arch (), regnum));

  /* Unchanged values are not written.  */
  if (get_register_status (regnum) == REG_VALID
      && memcmp (register_buffer (regnum), buf, register_size_of (regnum)) == 0)
    return;

  // This stands before the buffer changes and outside the try block, so an error here leaves the
  // new value out of the cache.
  target_prepare_to_store (this);
  raw_supply (regnum, buf);

  try
    {
      target_store_registers (this, regnum);
    }
  catch (const vorn_exception &)
    {
      /* The next read fetches what the target really holds.  */
      invalidate (regnum);
      // Passed on after the invalidation, or the caller would take the failed store for a success.
      throw;
    }
}

template<typename T, typename>
void
regcache::raw_write (int regnum, T val)
{
  vorn_assert (regnum >= 0 && regnum < num_raw_registers ());
  int size = m_descr->sizeof_register[regnum];
  vorn_byte *buf = (vorn_byte *) alloca (size);
  if (std::is_signed<T>::value)
    store_signed_integer (buf, size, vornarch_byte_order (arch ()), val);
  else
    store_unsigned_integer (buf, size, vornarch_byte_order (arch ()), val);
  raw_write (regnum, buf);
}

template void regcache::raw_write (int, LONGEST);
template void regcache::raw_write (int, ULONGEST);

// A raw register goes through raw_write. A live cache has no storage for a pseudo register, so the
// architecture carries out that write, using this cache.
void
regcache::cooked_write (int regnum, const vorn_byte *buf)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);
  if (regnum < num_raw_registers ())
    raw_write (regnum, buf);
  else
    vornarch_pseudo_register_write (arch (), this, regnum, buf);
}

template<typename T, typename>
void
regcache::cooked_write (int regnum, T val)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);
  int size = m_descr->sizeof_register[regnum];
  vorn_byte *buf = (vorn_byte *) alloca (size);
  if (std::is_signed<T>::value)
    store_signed_integer (buf, size, vornarch_byte_order (arch ()), val);
  else
    store_unsigned_integer (buf, size, vornarch_byte_order (arch ()), val);
  cooked_write (regnum, buf);
}

template void regcache::cooked_write (int, LONGEST);
template void regcache::cooked_write (int, ULONGEST);

// Writes part of a register by reading all of it, patching a copy and writing the copy back.
// IS_RAW selects raw or cooked access for both the read and the write, so the two see the same
// register.
void
regcache::write_part (int regnum, int offset, int len, const vorn_byte *in,
		      bool is_raw)
{
  check_part (this, regnum, offset, len, in);
  int size = m_descr->sizeof_register[regnum];

  if (offset == 0 && len == 0)
    return;
  // A full write needs none of the old contents, so it works even when the register cannot be
  // read.
  if (offset == 0 && len == size)
    {
      if (is_raw)
	raw_write (regnum, in);
      else
	cooked_write (regnum, in);
      return;
    }

  vorn_byte *reg = (vorn_byte *) alloca (size);
  register_status status = (is_raw ? raw_read (regnum, reg)
			    : cooked_read (regnum, reg));
  /* Patching a register whose other bytes are unknown would write
     garbage; saying nothing would report a write that did not happen.  */
  if (status != REG_VALID)
    throw_error (NOT_AVAILABLE_ERROR, _("Register %s is not available."),
		 vornarch_register_name (arch (), regnum));

  memcpy (reg + offset, in, len);
  if (is_raw)
    raw_write (regnum, reg);
  else
    cooked_write (regnum, reg);
}

void
regcache::raw_write_part (int regnum, int offset, int len,
			  const vorn_byte *buf)
{
  vorn_assert (regnum >= 0 && regnum < num_raw_registers ());
  write_part (regnum, offset, len, buf, true);
}

void
regcache::cooked_write_part (int regnum, int offset, int len,
			     const vorn_byte *buf)
{
  vorn_assert (regnum >= 0 && regnum < m_descr->nr_cooked_registers);
  write_part (regnum, offset, len, buf, false);
}

// Writes a snapshot back to the thread. Only registers in the restore group whose saved status is
// valid are written, raw ones before pseudo ones because the numbers ascend. An error part way
// leaves the earlier registers already restored.
void
regcache::restore (readonly_detached_regcache *src)
{
  vorn_assert (src != NULL);
  vorn_assert (src->m_has_pseudo);
  vorn_assert (src->arch () == arch ());

  struct vornarch *vornarch = arch ();
  for (int regnum = 0; regnum < m_descr->nr_cooked_registers; regnum++)
    {
      if (!vornarch_register_reggroup_p (vornarch, regnum, restore_reggroup))
	continue;
      if (src->m_register_status[regnum] != REG_VALID)
	continue;
      /* What cannot be stored stays as the target has it.  */
      if (regnum < num_raw_registers ()
	  && vornarch_cannot_store_register (vornarch, regnum))
	continue;
      cooked_write (regnum, src->register_buffer (regnum));
    }
}

void
regcache::debug_print_register (const char *func, int regno)
{
  struct vornarch *vornarch = arch ();
  std::string s = string_printf ("%s ", func);

  // Only raw numbers are looked up by name; others, and raw registers with an empty name, are
  // printed as a number, such as "(-1)".
  const char *name = (regno >= 0 && regno < num_raw_registers ()
		      ? vornarch_register_name (vornarch, regno) : "");
  if (name != nullptr && name[0] != '\0')
    string_appendf (s, "(%s)", name);
  else
    string_appendf (s, "(%d)", regno);

  // The bytes are shown in buffer order, whatever the status. A little-endian 4-byte register
  // holding 16 prints as 10000000, and registers of up to 8 bytes are followed by the decoded
  // number.
  if (regno >= 0 && regno < num_raw_registers ())
    {
      int size = register_size_of (regno);
      const vorn_byte *buf = register_buffer (regno);
      s += " = ";
      for (int i = 0; i < size; i++)
	string_appendf (s, "%02x", buf[i]);
      if (size <= 8)
	{
	  ULONGEST val = extract_unsigned_integer
	    (buf, size, vornarch_byte_order (vornarch));
	  string_appendf (s, " %s %s", core_addr_to_string_nz (val),
			  plongest (val));
	}
    }
  s += "\n";
  vorn_puts (s.c_str (), vorn_stdlog);
}

/* Free functions over a cache.  */

enum register_status
regcache_raw_read_signed (readable_regcache *regcache, int regnum,
			  LONGEST *val)
{
  vorn_assert (regcache != NULL);
  return regcache->raw_read (regnum, val);
}

enum register_status
regcache_raw_read_unsigned (readable_regcache *regcache, int regnum,
			    ULONGEST *val)
{
  vorn_assert (regcache != NULL);
  return regcache->raw_read (regnum, val);
}

void
regcache_raw_write_signed (struct regcache *regcache, int regnum,
			   LONGEST val)
{
  vorn_assert (regcache != NULL);
  regcache->raw_write (regnum, val);
}

void
regcache_raw_write_unsigned (struct regcache *regcache, int regnum,
			     ULONGEST val)
{
  vorn_assert (regcache != NULL);
  regcache->raw_write (regnum, val);
}

enum register_status
regcache_cooked_read_signed (readable_regcache *regcache, int regnum,
			     LONGEST *val)
{
  vorn_assert (regcache != NULL);
  return regcache->cooked_read (regnum, val);
}

enum register_status
regcache_cooked_read_unsigned (readable_regcache *regcache, int regnum,
			       ULONGEST *val)
{
  vorn_assert (regcache != NULL);
  return regcache->cooked_read (regnum, val);
}

void
regcache_cooked_write_signed (struct regcache *regcache, int regnum,
			      LONGEST val)
{
  vorn_assert (regcache != NULL);
  regcache->cooked_write (regnum, val);
}

void
regcache_cooked_write_unsigned (struct regcache *regcache, int regnum,
				ULONGEST val)
{
  vorn_assert (regcache != NULL);
  regcache->cooked_write (regnum, val);
}

// For callers that have no use for a status: an unavailable register becomes an error instead of a
// return value.
LONGEST
regcache_raw_get_signed (readable_regcache *regcache, int regnum)
{
  vorn_assert (regcache != NULL);
  LONGEST value;
  if (regcache->raw_read (regnum, &value) == REG_UNAVAILABLE)
    throw_error (NOT_AVAILABLE_ERROR, _("Register %d is not available"),
		 regnum);
  return value;
}

// The architecture's own PC reader comes first. Otherwise the PC register is read as a cooked
// register, since it may be a pseudo one, and bits that are not part of the address are removed.
CORE_ADDR
regcache_read_pc (readable_regcache *regcache)
{
  struct vornarch *vornarch = regcache->arch ();

  if (vornarch_read_pc_p (vornarch))
    return vornarch_read_pc (vornarch, regcache);

  if (vornarch_pc_regnum (vornarch) < 0)
    internal_error (_("regcache_read_pc: Unable to find PC"));

  ULONGEST raw_val;
  if (regcache->cooked_read (vornarch_pc_regnum (vornarch), &raw_val)
      == REG_UNAVAILABLE)
    throw_error (NOT_AVAILABLE_ERROR, _("PC register is not available"));
  return vornarch_addr_bits_remove (vornarch, raw_val);
}

CORE_ADDR
regcache_read_pc_protected (readable_regcache *regcache)
{
  try
    {
      return regcache_read_pc (regcache);
    }
  catch (const vorn_exception_error &ex)
    {
      // A caller cannot tell this 0 from a real PC of 0. Exceptions of other types than the one
      // caught still pass through.
      return 0;
    }
}

void
regcache_write_pc (struct regcache *regcache, CORE_ADDR pc)
{
  struct vornarch *vornarch = regcache->arch ();

  if (vornarch_write_pc_p (vornarch))
    vornarch_write_pc (vornarch, regcache, pc);
  else if (vornarch_pc_regnum (vornarch) >= 0)
    regcache_cooked_write_unsigned (regcache, vornarch_pc_regnum (vornarch),
				    pc);
  else
    internal_error (_("regcache_write_pc: Unable to update PC"));

  // Frames were worked out from the old PC, so they have to be rebuilt.
  reinit_frame_cache ();
}

/* The live caches, by target, process id and ptid; one per architecture
   under a ptid.  */

typedef std::unordered_multimap<ptid_t, regcache_up, hash_ptid>
  ptid_regcache_map;
typedef std::unordered_map<int, ptid_regcache_map> pid_ptid_regcache_map;
typedef std::unordered_map<process_stratum_target *, pid_ptid_regcache_map>
  target_pid_ptid_regcache_map;

// Owns the live caches through unique pointers. A cache therefore keeps its address while the maps
// grow or rehash, and plain pointers to it stay good until its entry is erased.
static target_pid_ptid_regcache_map regcaches;

/* The last thread whose architecture was asked for, and its cache once
   found: a stop asks for the same thread's cache dozens of times.  The
   cache is forgotten with the thread whenever caches are discarded or
   move to another ptid.  */
static process_stratum_target *current_thread_target;
static ptid_t current_thread_ptid;
static struct vornarch *current_thread_arch;
static struct regcache *current_thread_regcache;

static void
forget_current_thread ()
{
  current_thread_target = nullptr;
  current_thread_ptid = null_ptid;
  current_thread_arch = nullptr;
  current_thread_regcache = nullptr;
}

// Finds the cache of PTID for ARCH or creates an empty one, with no register fetched yet. ASPACE
// is used only on creation; an existing cache is returned whatever ASPACE says.
struct regcache *
get_thread_arch_aspace_regcache (process_stratum_target *target,
				 ptid_t ptid, struct vornarch *arch,
				 const struct address_space *aspace)
{
  vorn_assert (target != nullptr);

  // Indexing creates missing target and process maps, so even a first lookup has a map to insert
  // into.
  ptid_regcache_map &ptid_regc = regcaches[target][ptid.pid ()];
  auto range = ptid_regc.equal_range (ptid);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->arch () == arch)
      return it->second.get ();

  regcache *new_regcache = new regcache (target, arch, aspace);
  new_regcache->set_ptid (ptid);
  ptid_regc.insert (std::make_pair (ptid, regcache_up (new_regcache)));
  return new_regcache;
}

/* Run FN with the inferior of (TARGET, PTID) current, if there is one.  */

template<typename F>
static auto
with_inferior_of (process_stratum_target *target, ptid_t ptid, F fn)
{
  // Puts the caller's inferior back on every way out, including an error thrown by FN. If no
  // inferior matches, FN runs with the present one.
  scoped_restore_current_inferior restore_inf;
  inferior *inf = find_inferior_ptid (target, ptid);
  if (inf != nullptr)
    set_current_inferior (inf);
  return fn ();
}

struct regcache *
get_thread_arch_regcache (process_stratum_target *target, ptid_t ptid,
			  struct vornarch *arch)
{
  const struct address_space *aspace
    = with_inferior_of (target, ptid,
			[&] { return target_thread_address_space (ptid); });
  return get_thread_arch_aspace_regcache (target, ptid, arch, aspace);
}

// Returns the thread's cache for its own architecture. Repeated calls for one thread are answered
// from the memo, without asking the target for the architecture or searching the maps.
struct regcache *
get_thread_regcache (process_stratum_target *target, ptid_t ptid)
{
  if (current_thread_target == target && current_thread_ptid == ptid
      && current_thread_arch != nullptr)
    {
      // Empty only if an earlier call learned the architecture but failed to get the cache; the
      // second half is then tried again.
      if (current_thread_regcache == nullptr)
	current_thread_regcache
	  = get_thread_arch_regcache (target, ptid, current_thread_arch);
      return current_thread_regcache;
    }

  vorn_assert (ptid != null_ptid);
  // Cleared before asking the target, so an error there cannot leave the memo pairing one thread
  // with another's architecture or cache.
  forget_current_thread ();
  struct vornarch *arch
    = with_inferior_of (target, ptid,
			[&] { return target_thread_architecture (ptid); });
  current_thread_ptid = ptid;
  current_thread_target = target;
  current_thread_arch = arch;
  current_thread_regcache = get_thread_arch_regcache (target, ptid, arch);
  return current_thread_regcache;
}

struct regcache *
get_thread_regcache (thread_info *thread)
{
  return get_thread_regcache (thread->inf->process_target (), thread->ptid);
}

// The ptid is taken to belong to the current inferior's target, so that inferior has to be the
// right one when this is called.
struct regcache *
get_thread_regcache_for_ptid (ptid_t ptid)
{
  return get_thread_regcache (current_inferior ()->process_target (), ptid);
}

struct regcache *
get_current_regcache ()
{
  /* A caller without a thread gets an error, not a broken invariant.  */
  if (inferior_ptid == null_ptid)
    error (_("No registers."));
  return get_thread_regcache (inferior_thread ());
}

/* Discard every cache.  The maps of the processes whose caches are
   discarded stay, empty, so that the next read after a flush allocates
   only its cache; a map found empty, unused since the last flush, goes,
   so that those of finished processes and closed targets do not pile
   up.  */

static void
clear_all_regcaches ()
{
  for (auto t = regcaches.begin (); t != regcaches.end ();)
    {
      pid_ptid_regcache_map &by_pid = t->second;
      // Erasing returns the next position, so each branch advances the iterator exactly once. For
      // a finished process, one flush empties its map and the next one removes it, and a target
      // left without process maps goes in that same pass.
      for (auto p = by_pid.begin (); p != by_pid.end ();)
	if (p->second.empty ())
	  p = by_pid.erase (p);
	else
	  {
	    p->second.clear ();
	    ++p;
	  }
      if (by_pid.empty ())
	t = regcaches.erase (t);
      else
	++t;
    }
}

// Discards caches by scope: a null target with minus_one_ptid means all of them, a target with
// minus_one_ptid all of that target, a process ptid that process, and any other ptid one thread.
// The caches are destroyed, so pointers obtained earlier for that scope must not be used
// afterwards.
void
registers_changed_ptid (process_stratum_target *target, ptid_t ptid)
{
  if (target == nullptr)
    {
      vorn_assert (ptid == minus_one_ptid);
      clear_all_regcaches ();
    }
  else if (ptid.is_pid ())
    {
      auto it = regcaches.find (target);
      if (it != regcaches.end ())
	it->second.erase (ptid.pid ());
    }
  else if (ptid != minus_one_ptid)
    {
      auto it = regcaches.find (target);
      if (it != regcaches.end ())
	{
	  auto pid_it = it->second.find (ptid.pid ());
	  if (pid_it != it->second.end ())
	    pid_it->second.erase (ptid);
	}
    }
  else
    regcaches.erase (target);

  // The memo holds a plain pointer to a cache that may just have been destroyed, so it is dropped
  // whenever its thread falls within the discarded scope.
  if ((target == nullptr || current_thread_target == target)
      && current_thread_ptid.matches (ptid))
    forget_current_thread ();

  // Frames are built from the selected thread's registers; they are thrown away only if that
  // thread was affected.
  if ((target == nullptr
       || current_inferior ()->process_target () == target)
      && inferior_ptid.matches (ptid))
    reinit_frame_cache ();
}

void
registers_changed_thread (thread_info *thread)
{
  registers_changed_ptid (thread->inf->process_target (), thread->ptid);
}

void
registers_changed ()
{
  registers_changed_ptid (nullptr, minus_one_ptid);
}

/* Move the caches of OLD_PTID to NEW_PTID, contents included.  */

static void
regcache_thread_ptid_changed (process_stratum_target *target,
			      ptid_t old_ptid, ptid_t new_ptid)
{
  // Both ptids matter: the memo for the old one points to a cache about to be renamed, and the
  // memo for the new one may not be what a lookup finds afterwards.
  if (current_thread_target == target
      && (current_thread_ptid == old_ptid || current_thread_ptid == new_ptid))
    forget_current_thread ();

  auto it = regcaches.find (target);
  if (it == regcaches.end ())
    return;
  // The process map is found by the old ptid and also receives the new entries, so both ptids need
  // the same process id.
  auto pid_it = it->second.find (old_ptid.pid ());
  if (pid_it == it->second.end ())
    return;

  ptid_regcache_map &ptid_regc = pid_it->second;
  auto range = ptid_regc.equal_range (old_ptid);
  // The caches are taken out before any is put back, because an insertion can rehash the map and
  // invalidate the iterators of the range being walked.
  std::vector<regcache_up> moved;
  for (auto rit = range.first; rit != range.second;)
    {
      moved.push_back (std::move (rit->second));
      rit = ptid_regc.erase (rit);
    }
  for (regcache_up &rc : moved)
    {
      rc->set_ptid (new_ptid);
      ptid_regc.insert (std::make_pair (new_ptid, std::move (rc)));
    }
}

static void
maintenance_flush_register_cache_command (const char *command, int from_tty)
{
  registers_changed ();
  if (from_tty)
    vorn_printf (_("Register cache flushed.\n"));
}

void _initialize_regcache ();
void
_initialize_regcache ()
{
  cmd_list_element *c
    = add_cmd ("register-cache", class_maintenance,
	       maintenance_flush_register_cache_command,
	       _("Force vorn to flush its register and frame cache."),
	       &maintenanceflushlist);
  cmd_list_element *alias = add_com_alias ("flushregs", c, class_maintenance,
					   0);
  deprecate_cmd (alias, "maintenance flush register-cache");

  // When the target stack changes, cached contents may no longer match what the new target would
  // report, so everything is flushed. A mere change of ptid keeps the contents and only refiles
  // them.
  vorn::observers::target_changed.attach
    ([] (target_ops *) { registers_changed (); }, "regcache");
  vorn::observers::thread_ptid_changed.attach (regcache_thread_ptid_changed,
					       "regcache");
}

/* Register sets.  */

void
regcache::transfer_regset_register (struct regcache *out_regcache,
				    int regnum, const vorn_byte *in_buf,
				    vorn_byte *out_buf, int slot_size,
				    int offs) const
{
  // Only the bytes that both the slot and the register have are copied. A 4-byte register in an
  // 8-byte slot at offset 16 fills bytes 16 to 19 on output, and bytes 20 to 23 become zero.
  int reg_size = std::min (register_size (arch (), regnum), slot_size);

  if (out_buf != nullptr)
    {
      raw_collect_part (regnum, 0, reg_size, out_buf + offs);

      /* A slot wider than the register holds zeros after it.  */
      if (slot_size > reg_size)
	memset (out_buf + offs + reg_size, 0, slot_size - reg_size);
    }
  else if (in_buf != nullptr)
    {
      /* What a narrower slot does not cover stays zero.  */
      if (slot_size < register_size (arch (), regnum))
	out_regcache->raw_supply_zeroed (regnum);
      // Starts at byte 0 of the register; for an 8-byte register and a 4-byte slot, bytes 0 to 3
      // come from the slot and 4 to 7 are the zeros just supplied.
      out_regcache->raw_supply_part (regnum, 0, reg_size, in_buf + offs);
    }
  else
    out_regcache->raw_supply (regnum, nullptr);
}

// Walks the register map and moves registers between a cache and a register-set buffer; REGNUM -1
// means all of them. With OUT_BUF it collects from this cache, with IN_BUF it supplies
// OUT_REGCACHE, and with neither it marks the registers unavailable.
void
regcache::transfer_regset (const struct regset *regset, int regbase,
			   struct regcache *out_regcache, int regnum,
			   const void *in_buf, void *out_buf,
			   size_t size) const
{
  const struct regcache_map_entry *map
    = (const struct regcache_map_entry *) regset->regmap;
  int offs = 0;

  // An entry with a count of 0 ends the map; a map without one would be read past its end.
  for (; map->count != 0; map++)
    {
      int regno = map->regno;
      int slot_size = map->size;

      // The skip marker must not be shifted by REGBASE, or the comparisons below would take
      // padding for a register.
      if (regno != REGCACHE_MAP_SKIP)
	regno += regbase;

      // A size of 0 means the register's own size. It is taken from the first register of the run
      // and used for the whole run, so such a run must hold registers of equal size.
      if (slot_size == 0 && regno != REGCACHE_MAP_SKIP)
	slot_size = m_descr->sizeof_register[regno];

      // Padding and runs without REGNUM only move the offset. After 16 bytes of padding, for a run
      // of three 8-byte slots starting at register 5, register 6 lies at 16 + (6 - 5) * 8 = 24.
      if (regno == REGCACHE_MAP_SKIP
	  || (regnum != -1
	      && (regnum < regno || regnum >= regno + map->count)))
	offs += map->count * slot_size;
      else if (regnum == -1)
	for (int count = map->count; count--; regno++, offs += slot_size)
	  {
	    // A slot that the buffer holds only in part is not transferred, so no access goes beyond
	    // SIZE bytes.
	    if ((size_t) (offs + slot_size) > size)
	      break;

	    transfer_regset_register (out_regcache, regno,
				      (const vorn_byte *) in_buf,
				      (vorn_byte *) out_buf, slot_size, offs);
	  }
      else
	{
	  /* The single register asked for.  */
	  offs += (regnum - regno) * slot_size;
	  if ((size_t) (offs + slot_size) > size)
	    return;

	  transfer_regset_register (out_regcache, regnum,
				    (const vorn_byte *) in_buf,
				    (vorn_byte *) out_buf, slot_size, offs);
	  return;
	}
    }
}

// A null BUF marks the chosen registers unavailable. SIZE still limits which of them are reached.
void
regcache::supply_regset (const struct regset *regset, int regbase,
			 int regnum, const void *buf, size_t size)
{
  transfer_regset (regset, regbase, this, regnum, buf, nullptr, size);
}

void
regcache::supply_regset (const struct regset *regset, int regnum,
			 const void *buf, size_t size)
{
  supply_regset (regset, 0, regnum, buf, size);
}

// No destination cache is passed, so BUF must not be null: the transfer would otherwise try to
// supply registers to a null cache.
void
regcache::collect_regset (const struct regset *regset, int regbase,
			  int regnum, void *buf, size_t size) const
{
  transfer_regset (regset, regbase, nullptr, regnum, nullptr, buf, size);
}

void
regcache::collect_regset (const struct regset *regset, int regnum,
			  void *buf, size_t size) const
{
  collect_regset (regset, 0, regnum, buf, size);
}

void
regcache_supply_regset (const struct regset *regset,
			struct regcache *regcache, int regnum,
			const void *buf, size_t size)
{
  regcache->supply_regset (regset, regnum, buf, size);
}

void
regcache_collect_regset (const struct regset *regset,
			 const struct regcache *regcache,
			 int regnum, void *buf, size_t size)
{
  regcache->collect_regset (regset, regnum, buf, size);
}

// Tells whether the slot of REGNUM lies wholly within the first SIZE bytes. Register numbers are
// compared as the map has them, with no base added. For a run of 8-byte slots from register 0 and
// a size of 64, register 7 ends at 64 and fits, while register 8 would end at 72 and does not.
bool
regcache_map_supplies (const struct regcache_map_entry *map, int regnum,
		       struct vornarch *vornarch, size_t size)
{
  int offs = 0;

  for (; map->count != 0; map++)
    {
      int regno = map->regno;
      int slot_size = map->size;

      if (slot_size == 0 && regno != REGCACHE_MAP_SKIP)
	slot_size = register_size (vornarch, regno);

      if (regno != REGCACHE_MAP_SKIP && regnum >= regno
	  && regnum < regno + map->count)
	return (size_t) (offs + (regnum - regno + 1) * slot_size) <= size;

      offs += map->count * slot_size;
      // Later slots start at or beyond the end of the buffer, so the search can stop.
      if ((size_t) offs >= size)
	return false;
    }
  return false;
}

/* The register tables; the layout comes from the cache's description of
   the architecture.  */

void
register_dump::dump (ui_file *file)
{
  auto descr = regcache_descr (m_vornarch);
  int regnum;
  int footnote_nr = 0;
  int footnote_register_offset = 0;
  int footnote_register_type_name_null = 0;
  long register_offset = 0;

  vorn_assert (descr->nr_cooked_registers
	       == vornarch_num_cooked_regs (m_vornarch));

  // Row -1 is the header. Running it through the same steps as the registers keeps headings and
  // columns in one place, and dump_reg gets -1 to print its own heading.
  for (regnum = -1; regnum < descr->nr_cooked_registers; regnum++)
    {
      /* Name.  */
      if (regnum < 0)
	vorn_printf (file, " %-10s", "Name");
      else
	{
	  const char *p = vornarch_register_name (m_vornarch, regnum);
	  if (p[0] == '\0')
	    p = "''";
	  vorn_printf (file, " %-10s", p);
	}

      /* Number.  */
      if (regnum < 0)
	vorn_printf (file, " %4s", "Nr");
      else
	vorn_printf (file, " %4d", regnum);

      /* Relative number.  */
      if (regnum < 0)
	vorn_printf (file, " %4s", "Rel");
      else if (regnum < vornarch_num_regs (m_vornarch))
	vorn_printf (file, " %4d", regnum);
      else
	vorn_printf (file, " %4d",
		     (regnum - vornarch_num_regs (m_vornarch)));

      /* Offset.  */
      if (regnum < 0)
	vorn_printf (file, " %6s  ", "Offset");
      else
	{
	  vorn_printf (file, " %6ld", descr->register_offset[regnum]);
	  // Checks that each register begins where the one before it ended, as regcache_descr lays
	  // them out. A mismatch gets a footnote mark.
	  if (register_offset != descr->register_offset[regnum]
	      || (regnum > 0
		  && (descr->register_offset[regnum]
		      != (descr->register_offset[regnum - 1]
			  + descr->sizeof_register[regnum - 1]))))
	    {
	      // A footnote takes the next number when first needed and keeps it for later rows, so the
	      // numbers follow the order of appearance and 0 means it was not used.
	      if (!footnote_register_offset)
		footnote_register_offset = ++footnote_nr;
	      vorn_printf (file, "*%d", footnote_register_offset);
	    }
	  else
	    vorn_printf (file, "  ");
	  register_offset = (descr->register_offset[regnum]
			     + descr->sizeof_register[regnum]);
	}

      /* Size.  */
      if (regnum < 0)
	vorn_printf (file, " %5s ", "Size");
      else
	vorn_printf (file, " %5ld", descr->sizeof_register[regnum]);

      /* Type.  */
      {
	const char *t;
	// Declared out here because t may point into it until the type is printed below.
	std::string name_holder;

	if (regnum < 0)
	  t = "Type";
	else
	  {
	    static const char blt[] = "builtin_type";

	    t = register_type (m_vornarch, regnum)->name ();
	    if (t == nullptr)
	      {
		// A type without a name shows a footnote mark in its place. For named types only the
		// prefix is cut, so "builtin_type_int32" prints as "_int32".
		if (!footnote_register_type_name_null)
		  footnote_register_type_name_null = ++footnote_nr;
		name_holder = string_printf ("*%d",
					     footnote_register_type_name_null);
		t = name_holder.c_str ();
	      }
	    /* Chop a leading builtin_type.  */
	    if (startswith (t, blt))
	      t += strlen (blt);
	  }
	vorn_printf (file, " %-15s", t);
      }

      /* Leading space always present.  */
      vorn_printf (file, " ");

      dump_reg (file, regnum);

      vorn_printf (file, "\n");
    }

  // The explanations follow the table, and only those whose mark was printed appear.
  if (footnote_register_offset)
    vorn_printf (file, "*%d: Inconsistent register offsets.\n",
		 footnote_register_offset);
  if (footnote_register_type_name_null)
    vorn_printf (file,
		 "*%d: Register type's name NULL.\n",
		 footnote_register_type_name_null);
}
