// Values of registers and variables in frames: the pointer and address
// conversions of flat address spaces, and the values of variables.
// Register values and variables that live in frames need frames, which do
// not exist without a live program.

#include "vorn/defs.h"
#include "vorn/findvar.h"

#include <unordered_map>

#include "vorn/block.h"
#include "vorn/blockframe.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/frame.h"
#include "vorn/language.h"
#include "vorn/minsyms.h"
#include "vorn/objfiles.h"
#include "vorn/overlay.h"
#include "vorn/regcache.h"
#include "vorn/symtab.h"
#include "vorn/target.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vorn/user-regs.h"

// Folds the pointer's bytes into a number from the most significant one down, with the byte order
// taken from the type and not from the architecture. For the little-endian bytes 34 12 the loop
// reads buf[1], then buf[0], and returns 0x1234. The upper bits stay zero, unlike in
// signed_pointer_to_address.
CORE_ADDR
unsigned_pointer_to_address (struct vornarch *vornarch, struct type *type,
			     const vorn_byte *buf)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST len = type->length ();
  vorn_assert (len <= sizeof (CORE_ADDR));

  CORE_ADDR addr = 0;
  for (ULONGEST i = 0; i < len; ++i)
    {
      ULONGEST k = byte_order == BFD_ENDIAN_BIG ? i : len - 1 - i;
      addr = (addr << 8) | buf[k];
    }
  return addr;
}

// The inverse of unsigned_pointer_to_address: it peels off the low byte first and so fills the
// buffer in the opposite direction. An address too wide for the type loses its high bytes without
// an error: 0x12345 stored in two bytes becomes 0x2345.
void
unsigned_address_to_pointer (struct vornarch *vornarch, struct type *type,
			     vorn_byte *buf, CORE_ADDR addr)
{
  enum bfd_endian byte_order = type_byte_order (type);
  ULONGEST len = type->length ();
  vorn_assert (len <= sizeof (CORE_ADDR));

  for (ULONGEST i = 0; i < len; ++i)
    {
      ULONGEST k = byte_order == BFD_ENDIAN_BIG ? len - 1 - i : i;
      buf[k] = (vorn_byte) (addr & 0xff);
      addr >>= 8;
    }
}

// Sets only where the value lives: register number, frame and offset. The contents are not read
// here; value_from_register has read_frame_register_value fill them afterwards from these same
// fields.
struct value *
default_value_from_register (struct vornarch *vornarch, struct type *type,
			     int regnum, struct frame_id frame_id)
{
  int len = type->length ();
  struct value *value = allocate_value (type);
  // An id that matches no frame is no error here: the value then records null_frame_id.
  frame_info_ptr frame = frame_find_by_id (frame_id);

  VALUE_LVAL (value) = lval_register;
  VALUE_REGNUM (value) = regnum;
  /* The value remembers the younger frame, from which the register is
     unwound.  */
  value_context (value).next_frame_id
    = frame == nullptr ? null_frame_id
		       : get_frame_id (get_next_frame_sentinel_okay (frame));

  /* A narrow value sits at the end of a big-endian register.  */
  if (type_byte_order (type) == BFD_ENDIAN_BIG
      && len < register_size (vornarch, regnum))
    set_value_offset (value, register_size (vornarch, regnum) - len);
  return value;
}

/* The unsigned number in the LEN bytes at ADDR.  */

static ULONGEST
gather_bytes (const vorn_byte *addr, int len, enum bfd_endian byte_order)
{
  // More bytes than this would push the top ones out of the result. extract_long_unsigned_integer
  // strips leading zero bytes first to stay under the limit.
  if (len > (int) sizeof (ULONGEST))
    error (_("That operation is not available on integers of more than %d "
	     "bytes."), (int) sizeof (ULONGEST));

  /* Registers, pointers and most values are words in the host's own
     order: those are read at once.  */
#if defined (__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (byte_order == BFD_ENDIAN_LITTLE)
    switch (len)
      {
      // Lengths other than 8 and 4 match no case and go on to the byte loops below. memcpy is used
      // because addr need not be aligned for a word.
      case 8:
	{
	  uint64_t word;
	  memcpy (&word, addr, sizeof (word));
	  return word;
	}
      case 4:
	{
	  uint32_t word;
	  memcpy (&word, addr, sizeof (word));
	  return word;
	}
      }
#endif

  // Both loops start at the most significant byte, so the bytes 01 02 give 0x0102 in big-endian
  // order and 0x0201 in little-endian order. A length of zero gives 0.
  ULONGEST retval = 0;
  if (byte_order == BFD_ENDIAN_BIG)
    for (int i = 0; i < len; i++)
      retval = (retval << 8) | addr[i];
  else
    for (int i = len - 1; i >= 0; i--)
      retval = (retval << 8) | addr[i];
  return retval;
}

LONGEST
extract_signed_integer (const vorn_byte *addr, int len,
			enum bfd_endian byte_order)
{
  ULONGEST retval = gather_bytes (addr, len, byte_order);

  /* Sign-extend from the top bit of the most significant byte.  */
  if (len > 0 && len < (int) sizeof (ULONGEST))
    {
      // For the single byte 0x80, sign is 0x80 and the mask sets every bit from bit 8 up, giving
      // -128. The length test above keeps both shift counts in range; eight bytes need no
      // extension, as the cast alone makes them signed.
      ULONGEST sign = (ULONGEST) 1 << (8 * len - 1);
      if ((retval & sign) != 0)
	retval |= ~(ULONGEST) 0 << (8 * len);
    }
  return (LONGEST) retval;
}

// Short input is zero-extended: the byte 0xff gives 255 here and -1 from extract_signed_integer.
ULONGEST
extract_unsigned_integer (const vorn_byte *addr, int len,
			  enum bfd_endian byte_order)
{
  return gather_bytes (addr, len, byte_order);
}

/* Store the 64-bit VAL in LEN bytes, FILL being the byte of the bits
   beyond 64.  */

static void
scatter_bytes (vorn_byte *addr, int len, enum bfd_endian byte_order,
	       ULONGEST val, vorn_byte fill)
{
#if defined (__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (byte_order == BFD_ENDIAN_LITTLE && len == (int) sizeof (ULONGEST))
    {
      memcpy (addr, &val, sizeof (val));
      return;
    }
#endif

  for (int i = 0; i < len; i++)
    {
      // Bytes come out least significant first, whatever the target order. The test on i keeps the
      // shift count below 64; with a length of 10, bytes 8 and 9 take the fill instead.
      vorn_byte b = i < (int) sizeof (ULONGEST) ? (vorn_byte) (val >> (8 * i))
						  : fill;
      if (byte_order == BFD_ENDIAN_BIG)
	addr[len - 1 - i] = b;
      else
	addr[i] = b;
    }
}

// A negative number is continued with 0xff beyond its 64 bits, so that it keeps its sign in a
// wider field. A number too large for len is cut without an error: 300 in one byte is stored as
// 0x2c.
void
store_signed_integer (vorn_byte *addr, int len, enum bfd_endian byte_order,
		      LONGEST val)
{
  scatter_bytes (addr, len, byte_order, (ULONGEST) val, val < 0 ? 0xff : 0);
}

void
store_unsigned_integer (vorn_byte *addr, int len, enum bfd_endian byte_order,
			ULONGEST val)
{
  scatter_bytes (addr, len, byte_order, val, 0);
}

// Goes through the hook of the type's own architecture instead of reading a plain integer, since
// an architecture may encode pointers differently from addresses.
CORE_ADDR
extract_typed_address (const vorn_byte *buf, struct type *type)
{
  if (!type->is_pointer_or_reference ())
    internal_error (_("extract_typed_address: "
		      "type is not a pointer or reference"));

  return vornarch_pointer_to_address (type->arch (), type, buf);
}

void
store_typed_address (vorn_byte *buf, struct type *type, CORE_ADDR addr)
{
  if (!type->is_pointer_or_reference ())
    internal_error (_("store_typed_address: "
		      "type is not a pointer or reference"));

  vornarch_address_to_pointer (type->arch (), type, buf, addr);
}

/* Integers between sizes, and pointers of signed address spaces.  */

int
extract_long_unsigned_integer (const vorn_byte *addr, int orig_len,
			       enum bfd_endian byte_order, LONGEST *pval)
{
  // Returns 1 with the number in *pval, or 0 with *pval untouched when more than eight significant
  // bytes remain. As *pval is signed, eight remaining bytes with the top bit set read back as a
  // negative number.
  const vorn_byte *first_addr = addr;
  int len = orig_len;

  /* Leading zero bytes beyond 8 do not change the value.  */
  if (byte_order == BFD_ENDIAN_BIG)
    while (len > (int) sizeof (LONGEST) && *first_addr == 0)
      {
	// Big-endian zeros lie at the front, so the start moves along with the length; in the
	// little-endian case they lie at the end and only the length shrinks.
	first_addr++;
	len--;
      }
  else
    while (len > (int) sizeof (LONGEST) && first_addr[len - 1] == 0)
      len--;

  if (len > (int) sizeof (LONGEST))
    return 0;
  *pval = extract_unsigned_integer (first_addr, len, byte_order);
  return 1;
}

void
copy_integer_to_size (vorn_byte *dest, int dest_size, const vorn_byte *source,
		      int source_size, bool is_signed,
		      enum bfd_endian byte_order)
{
  // Positive when widening, negative when narrowing. Narrowing four big-endian bytes to two gives
  // -2, so the copy starts at source + 2 and keeps the low half. In little-endian order the low
  // bytes come first, and both directions copy from the start.
  int diff = dest_size - source_size;
  if (byte_order == BFD_ENDIAN_BIG && diff > 0)
    memcpy (dest + diff, source, source_size);
  else if (byte_order == BFD_ENDIAN_BIG && diff < 0)
    memcpy (dest, source - diff, dest_size);
  else
    memcpy (dest, source, std::min (source_size, dest_size));

  if (diff > 0)
    {
      // The sign bit is in the last source byte in little-endian order and in the first in
      // big-endian order. Widening a signed big-endian ff fe to four bytes has put it at dest + 2,
      // and the two bytes in front become ff, so it is still -2.
      vorn_byte extension = 0;
      if (is_signed
	  && ((byte_order != BFD_ENDIAN_BIG && source[source_size - 1] & 0x80)
	      || (byte_order == BFD_ENDIAN_BIG && source[0] & 0x80)))
	extension = 0xff;
      if (byte_order == BFD_ENDIAN_BIG)
	memset (dest, extension, diff);
      else
	memset (dest + source_size, extension, diff);
    }
}

// The top bit of the pointer is spread upward: with a 64-bit CORE_ADDR, the four-byte pointer
// 0x80000000 becomes 0xffffffff80000000. address_to_signed_pointer drops those upper bytes again.
CORE_ADDR
signed_pointer_to_address (struct vornarch *vornarch, struct type *type,
			   const vorn_byte *buf)
{
  return extract_signed_integer (buf, type->length (), type_byte_order (type));
}

void
address_to_signed_pointer (struct vornarch *vornarch, struct type *type,
			   vorn_byte *buf, CORE_ADDR addr)
{
  store_signed_integer (buf, type->length (), type_byte_order (type), addr);
}

/* Register values in frames.  */

struct value *
value_of_register_lazy (frame_info_ptr frame, int regnum)
{
  // Reads nothing: the value gets a type, a register number and a frame id, and value_fetch_lazy
  // does the read later. Only cooked registers are accepted; value_of_register sends higher
  // numbers to the user registers before it calls this.
  vorn_assert (frame != nullptr);
  struct vornarch *arch = get_frame_arch (frame);
  vorn_assert (regnum < vornarch_num_cooked_regs (arch));

  /* The register is unwound from the next real frame.  */
  frame_info_ptr next_frame = get_next_frame_sentinel_okay (frame);
  // An inlined call saves no registers of its own, so inline frames cannot be the ones to unwind
  // from.
  while (get_frame_type (next_frame) == INLINE_FRAME)
    next_frame = get_next_frame_sentinel_okay (next_frame);
  // The later fetch has only this id to find the frame again, so it must be a valid one.
  vorn_assert (frame_id_p (get_frame_id (next_frame)));

  struct value *reg_val = allocate_value_lazy (register_type (arch, regnum));
  VALUE_LVAL (reg_val) = lval_register;
  VALUE_REGNUM (reg_val) = regnum;
  value_context (reg_val).next_frame_id = get_frame_id (next_frame);
  return reg_val;
}

struct value *
value_of_register (int regnum, frame_info_ptr frame)
{
  struct vornarch *arch = get_frame_arch (frame);
  /* User registers never reach the target.  */
  if (regnum >= vornarch_num_cooked_regs (arch))
    return value_of_user_reg (regnum, frame);
  // Fetching at once makes a failed read show up here and not at the caller's first use of the
  // value.
  struct value *reg_val = value_of_register_lazy (frame, regnum);
  value_fetch_lazy (reg_val);
  return reg_val;
}

struct value *
value_from_register (struct type *type, int regnum, frame_info_ptr frame)
{
  struct vornarch *arch = get_frame_arch (frame);
  struct type *type1 = check_typedef (type);
  struct value *v;

  // The architecture is asked first whether this register holds the type in a format of its own.
  // The typedef-free type1 goes to its hooks, while the value keeps the type the caller gave.
  if (vornarch_convert_register_p (arch, regnum, type1))
    {
      int optim, unavail;
      v = allocate_value (type);
      VALUE_LVAL (v) = lval_register;
      value_context (v).next_frame_id
	= get_frame_id (get_next_frame_sentinel_okay (frame));
      VALUE_REGNUM (v) = regnum;
      // A failed conversion raises no error here: the value is still returned, with all its bytes
      // marked as optimized out or unavailable.
      if (!vornarch_register_to_value (arch, frame, regnum, type1,
				       value_contents_raw (v).data (),
				       &optim, &unavail))
	{
	  if (optim)
	    mark_value_bytes_optimized_out (v, 0, type->length ());
	  if (unavail)
	    mark_value_bytes_unavailable (v, 0, type->length ());
	}
    }
  else
    {
      // These two calls belong together in this order: the first sets the register number and
      // offset, and the second starts reading from them.
      v = vornarch_value_from_register (arch, type, regnum,
					get_frame_id (frame));
      read_frame_register_value (v, frame);
    }
  return v;
}

void
read_frame_register_value (struct value *value, frame_info_ptr frame)
{
  struct vornarch *arch = get_frame_arch (frame);
  // offset counts bytes already filled in the value, while reg_offset is the position inside the
  // current register.
  LONGEST offset = 0;
  LONGEST reg_offset = value_offset (value);
  int regnum = VALUE_REGNUM (value);
  int len = type_length_units (check_typedef (value_type (value)));

  vorn_assert (VALUE_LVAL (value) == lval_register);

  /* Skip registers wholly inside of REG_OFFSET.  */
  int numregs = vornarch_num_cooked_regs (arch);
  // With four-byte registers and a starting offset of 6, one register is skipped and the read
  // begins at byte 2 of the next.
  while (regnum < numregs && reg_offset >= register_size (arch, regnum))
    {
      reg_offset -= register_size (arch, regnum);
      regnum++;
    }
  check_register_span (arch, regnum, reg_offset, len);

  /* A value wider than its register continues in the next ones.  */
  while (len > 0)
    {
      struct value *regval = get_frame_register_value (frame, regnum);
      if (value_lazy (regval))
	value_fetch_lazy (regval);
      // Each pass takes what is left of the register or of the value, whichever is less. A 12-byte
      // value in 8-byte registers takes 8 bytes from the first and 4 from the second.
      int reg_len = type_length_units (value_type (regval)) - reg_offset;
      if (reg_len > len)
	reg_len = len;
      value_contents_copy (value, offset, regval, reg_offset, reg_len);
      offset += reg_len;
      len -= reg_len;
      // Only the first register can be entered part way; the following ones are read from their
      // start.
      reg_offset = 0;
      regnum++;
    }
}

// Throws when the register has no value, where value_from_register would mark the bytes: a bare
// address has no room for such a mark. User registers are refused too, as their numbers lie past
// the cooked ones.
CORE_ADDR
address_from_register (int regnum, frame_info_ptr frame)
{
  struct vornarch *arch = get_frame_arch (frame);
  struct type *type = builtin_type (arch)->builtin_data_ptr;
  int regnum_max_excl = vornarch_num_cooked_regs (arch);

  if (regnum < 0 || regnum >= regnum_max_excl)
    error (_("Invalid register #%d, expecting 0 <= # < %d"), regnum,
	   regnum_max_excl);

  if (vornarch_convert_register_p (arch, regnum, type))
    {
      std::vector<vorn_byte> buf (type->length ());
      int optim, unavail;
      if (!vornarch_register_to_value (arch, frame, regnum, type, buf.data (),
				       &optim, &unavail))
	throw_error (OPTIMIZED_OUT_ERROR, _("value has been optimized out"));
      return unpack_long (type, buf.data ());
    }

  /* A value of the register's own type read from the register holds
     just what the register's unwound value holds (every architecture
     builds such values the default way), so that value is taken as it
     is, without a second value to copy it into: this runs for the CFA of
     every frame.  No frame id is asked for: FRAME may still be
     unwinding.  */
  struct value *value = get_frame_register_value (frame, regnum);
  if (value_lazy (value))
    value_fetch_lazy (value);
  if (value_optimized_out (value))
    throw_error (OPTIMIZED_OUT_ERROR, _("value has been optimized out"));
  return value_as_address (value);
}

/* Variables.  */

/* What the computed locations of an objfile's symbols need, found once
   per symbol: finding out means reading the variable without a frame and
   catching the error, far dearer than the read itself.  */
using symbol_needs_map
  = std::unordered_map<const struct symbol *, enum symbol_needs_kind>;
// One map per object file, created by the first query that needs it and keyed by the symbol's
// address.
static const registry<objfile>::key<symbol_needs_map> symbol_needs_key;

/* What the location of SYM, computed by OPS, needs to be read.  */
static enum symbol_needs_kind
computed_symbol_read_needs (struct symbol *sym,
			    const symbol_computed_ops *ops)
{
  // The value read is thrown away; what counts is whether the read succeeds without a frame and,
  // if not, which error stops it.
  try
    {
      ops->read_variable (sym, nullptr);
    }
  catch (const vorn_exception_error &ex)
    {
      if (ex.error == DWARF2_FRAME_CONTEXT_MISSING)
	return SYMBOL_NEEDS_FRAME;
      if (ex.error == DWARF2_THREAD_CONTEXT_MISSING)
	return SYMBOL_NEEDS_REGISTERS;
      // Any other error is a real failure and goes to the caller. symbol_read_needs then stores
      // nothing, and the next query tries again.
      throw;
    }
  return SYMBOL_NEEDS_NONE;
}

enum symbol_needs_kind
symbol_read_needs (struct symbol *sym)
{
  if (const symbol_computed_ops *ops = sym->impl ().ops_computed)
    {
      // A yes here settles the matter cheaply. A no does not, since the location may still need
      // registers, so the trial read follows.
      if (ops->needs_frame_p != nullptr && ops->needs_frame_p (sym))
	return SYMBOL_NEEDS_FRAME;

      /* The location itself says what it needs; only a symbol of an
	 object file's tables can keep the answer.  */
      if (!sym->is_objfile_owned () || sym->symtab () == nullptr)
	return computed_symbol_read_needs (sym, ops);

      struct objfile *objfile = sym->objfile ();
      symbol_needs_map *known = symbol_needs_key.get (objfile);
      if (known == nullptr)
	known = symbol_needs_key.emplace (objfile);
      auto it = known->find (sym);
      if (it != known->end ())
	return it->second;

      enum symbol_needs_kind needs = computed_symbol_read_needs (sym, ops);
      known->emplace (sym, needs);
      return needs;
    }

  switch (sym->aclass ())
    {
    // Computed symbols with their operations were handled above, so one that gets here breaks the
    // rule that this class comes with them.
    case LOC_COMPUTED:
      internal_error (_("%s: LOC_COMPUTED variable missing a method"),
		      __func__);

    case LOC_REGISTER:
    case LOC_ARG:
    case LOC_REF_ARG:
    case LOC_REGPARM_ADDR:
    case LOC_LOCAL:
      return SYMBOL_NEEDS_FRAME;

    case LOC_UNDEF:
    case LOC_CONST:
    case LOC_STATIC:
    case LOC_TYPEDEF:
    case LOC_LABEL:
    case LOC_BLOCK:
    case LOC_CONST_BYTES:
    case LOC_UNRESOLVED:
    case LOC_OPTIMIZED_OUT:
      return SYMBOL_NEEDS_NONE;

    // An unknown class is taken to need a frame, so that reading it without one gives an error.
    default:
      return SYMBOL_NEEDS_FRAME;
    }
}

// Says no for symbols that need just registers; callers that must tell those apart use
// symbol_read_needs.
bool
symbol_read_needs_frame (struct symbol *sym)
{
  return symbol_read_needs (sym) == SYMBOL_NEEDS_FRAME;
}

/* The frame, from FRAME outward, whose frame base is the value of the
   static link STATIC_LINK evaluated in FRAME.  */

static frame_info_ptr
follow_static_link (frame_info_ptr frame,
		    const struct dynamic_prop *static_link)
{
  // The result is null when the link cannot be evaluated or when the walk runs out of frames.
  CORE_ADDR upper_frame_base;
  if (!dwarf2_evaluate_property (static_link, frame, nullptr,
				 &upper_frame_base))
    return nullptr;

  for (; frame != nullptr; frame = get_prev_frame (frame))
    {
      QUIT;
      struct symbol *framefunc = get_frame_function (frame);
      if (framefunc == nullptr)
	continue;
      const symbol_block_ops *block_ops = framefunc->impl ().ops_block;
      if (block_ops == nullptr || block_ops->get_frame_base == nullptr)
	continue;
      // Frames are matched by base and not by function, because a recursive function has several
      // frames and the link means just one of them.
      if (block_ops->get_frame_base (framefunc, &frame) == upper_frame_base)
	break;
    }
  return frame;
}

/* The frame in which VAR of VAR_BLOCK lives when read from FRAME: FRAME
   itself for its own function's variables, the frame an enclosing
   function's static link leads to for that function's, else the
   innermost frame running VAR_BLOCK.  */

static frame_info_ptr
get_hosting_frame (struct symbol *var, const struct block *var_block,
		   frame_info_ptr frame)
{
  // Null here means that no frame is needed. Where one is needed, the search below ends in a frame
  // or an error.
  if (symbol_read_needs (var) != SYMBOL_NEEDS_FRAME)
    return nullptr;

  if (var_block == nullptr || var_block->is_global_or_static ())
    return frame;

  const struct block *frame_block = nullptr;
  if (frame != nullptr)
    frame_block = get_frame_block (frame, nullptr);

  // Climbs from the frame's innermost block through its enclosing blocks. At a function's own
  // block the next scope out belongs to another frame, reached through the static link. Any way of
  // losing the frame leads to the fallback after the loop.
  while (frame != nullptr && frame_block != var_block)
    {
      QUIT;
      // No block is known for this frame's code, so the search moves on to its caller.
      if (frame_block == nullptr)
	{
	  frame = get_prev_frame (frame);
	  if (frame == nullptr)
	    break;
	  frame_block = get_frame_block (frame, nullptr);
	}
      else if (frame_block->superblock () == nullptr)
	{
	  // The outermost block was reached without meeting var_block, so it does not enclose this
	  // frame's code.
	  frame = nullptr;
	  break;
	}
      else if (frame_block->function () != nullptr)
	{
	  const struct dynamic_prop *static_link
	    = (frame_block->function ()->is_objfile_owned ()
	       ? objfile_lookup_static_link (block_objfile (frame_block),
					     frame_block)
	       : nullptr);
	  if (static_link != nullptr)
	    frame = follow_static_link (frame, static_link);
	  else
	    frame = nullptr;
	  if (frame == nullptr)
	    break;
	  frame_block = get_frame_block (frame, nullptr);
	  if (frame_block == nullptr)
	    break;
	}
      else
	frame_block = frame_block->superblock ();
    }

  if (frame == nullptr)
    {
      frame = block_innermost_frame (var_block);
      if (frame == nullptr)
	{
	  if (var_block->function () != nullptr
	      && !block_inlined_p (var_block)
	      && var_block->function ()->print_name () != nullptr)
	    error (_("No frame is currently executing in block %s."),
		   var_block->function ()->print_name ());
	  else
	    error (_("No frame is currently executing in specified block"));
	}
    }
  return frame;
}

/* ADDR of SYM's section as the program sees it, when overlays are
   debugged.  */

static CORE_ADDR
overlayed_address (struct symbol *sym, CORE_ADDR addr)
{
  if (overlay_debugging && sym->is_objfile_owned ())
    addr = symbol_overlayed_address (addr, sym->obj_section (sym->objfile ()));
  return addr;
}

/* The address of the unresolved SYM, from the first minimal symbol of its
   linkage name in the object files' search order.  */

static CORE_ADDR
unresolved_address (struct symbol *sym)
{
  struct objfile *objfile = sym->objfile ();
  bound_minimal_symbol msym;
  // The callback returns true at the first object file that has the symbol, which ends the walk
  // and keeps that match in msym.
  vornarch_iterate_over_objfiles_in_search_order
    (objfile->arch (),
     [&] (struct objfile *obj)
       {
	 msym = lookup_minimal_symbol (sym->linkage_name (), nullptr, obj);
	 return msym.minsym != nullptr;
       },
     objfile);
  if (msym.minsym == nullptr)
    {
      const char *flavour_name = objfile_flavour_name (objfile);
      vorn_assert (flavour_name != nullptr);
      error (_("Missing %s symbol \"%s\"."), flavour_name,
	     sym->linkage_name ());
    }

  struct obj_section *section = msym.obj_section ();
  bool tls = (section != nullptr
	      && (section->the_bfd_section->flags & SEC_THREAD_LOCAL) != 0);
  // A thread-local symbol keeps its raw value because it is an offset, and adding the section's
  // load address would spoil it for the translation below.
  CORE_ADDR addr = ((section == nullptr || tls)
		    ? msym.minsym->value_raw_address ()
		    : msym.value_address ());
  if (overlay_debugging)
    addr = symbol_overlayed_address (addr, section);
  /* A thread-local symbol's value is an offset in the thread's block.  */
  if (tls)
    addr = target_translate_tls_address (section->objfile, addr);
  return addr;
}

// Dispatches on the language the variable was declared in, not on the current one.
struct value *
read_var_value (struct symbol *var, const struct block *var_block,
		frame_info_ptr frame)
{
  const struct language_defn *lang = language_def (var->language ());
  vorn_assert (lang != nullptr);
  return lang->read_var_value (var, var_block, frame);
}

struct value *
default_read_var_value (struct symbol *var, const struct block *var_block,
			frame_info_ptr frame)
{
  struct type *type = var->type ();
  /* The length of a typedef is its target's.  */
  check_typedef (type);

  // From here on, frame is the one that holds the variable, or null when the symbol needs none.
  if (frame != nullptr)
    frame = get_hosting_frame (var, var_block, frame);

  enum symbol_needs_kind needs = symbol_read_needs (var);
  // The argument, local and register cases below use frame without testing it and rely on this
  // check.
  if (needs == SYMBOL_NEEDS_FRAME && frame == nullptr)
    error (_("Cannot read `%s' without a frame"), var->print_name ());
  if (needs == SYMBOL_NEEDS_REGISTERS && !target_has_registers ())
    error (_("Cannot read `%s' without registers"), var->print_name ());

  switch (var->aclass ())
    {
    case LOC_CONST:
      {
	// Resolved before allocation, because both the size of the value and the store below depend on
	// the final length.
	if (is_dynamic_type (type))
	  type = resolve_dynamic_type (type, {}, 0);
	struct value *v = allocate_value (type);
	store_signed_integer (value_contents_raw (v).data (), type->length (),
			      type_byte_order (type), var->value_longest ());
	VALUE_LVAL (v) = not_lval;
	return v;
      }

    case LOC_CONST_BYTES:
      {
	if (is_dynamic_type (type))
	  type = resolve_dynamic_type (type, {}, 0);
	struct value *v = allocate_value (type);
	// These bytes are already in target form and are copied as they are, while LOC_CONST has to
	// encode a host number in the type's byte order.
	memcpy (value_contents_raw (v).data (), var->value_bytes (),
		type->length ());
	VALUE_LVAL (v) = not_lval;
	return v;
      }

    case LOC_LABEL:
      {
	// The value of a label is its address, not the memory there. It is made as a function pointer
	// and then cast to a data pointer.
	CORE_ADDR addr = overlayed_address (var, var->value_address ());
	struct vornarch *arch = type->arch ();
	struct value *v
	  = value_from_pointer (builtin_type (arch)->builtin_func_ptr, addr);
	return value_cast_pointers (builtin_type (arch)->builtin_data_ptr, v,
				    false);
      }

    case LOC_STATIC:
      {
	// A variable that may have been copied into the executable by a copy relocation has its
	// address looked up, as the one recorded in the symbol may not be the live copy.
	CORE_ADDR addr = (var->maybe_copied ? get_symbol_address (var)
			  : var->value_address ());
	return value_at_lazy (type, overlayed_address (var, addr));
      }

    case LOC_BLOCK:
      return value_at_lazy (type,
			    overlayed_address (var,
					       var->value_block ()->entry_pc ()));

    case LOC_ARG:
    case LOC_REF_ARG:
      {
	// With an argument base of 0x1000 and an offset of 8, LOC_ARG is the object at 0x1008.
	// LOC_REF_ARG reads a pointer at 0x1008 and takes the object it points to. A base of zero
	// stands for an unknown one.
	CORE_ADDR addr = get_frame_args_address (frame);
	if (addr == 0)
	  error (_("Unknown argument list address for `%s'."),
		 var->print_name ());
	addr += var->value_longest ();
	if (var->aclass () == LOC_ARG)
	  return value_at_lazy (type, addr);
	struct value *ref = value_at (lookup_pointer_type (type), addr);
	return value_at_lazy (type, value_as_address (ref));
      }

    // The offset is signed, so a local may lie below the base: 0x2000 with -16 gives 0x1ff0.
    case LOC_LOCAL:
      return value_at_lazy (type, get_frame_locals_address (frame)
				  + var->value_longest ());

    case LOC_REGISTER:
    case LOC_REGPARM_ADDR:
      {
	int regno = var->impl ().ops_register->register_number
	  (var, get_frame_arch (frame));
	struct value *regval;
	if (var->aclass () == LOC_REGPARM_ADDR)
	  {
	    // The register holds the object's address, so it is read as a pointer and the object
	    // itself stays in memory, unread. In the LOC_REGISTER case below the register holds the
	    // object.
	    regval = value_from_register (lookup_pointer_type (type), regno,
					  frame);
	    if (regval == nullptr)
	      error (_("Value of register variable not available for `%s'."),
		     var->print_name ());
	    return value_at_lazy (type, value_as_address (regval));
	  }
	regval = value_from_register (type, regno, frame);
	if (regval == nullptr)
	  error (_("Value of register variable not available for `%s'."),
		 var->print_name ());
	return regval;
      }

    case LOC_COMPUTED:
      vorn_assert (var->impl ().ops_computed != nullptr);
      // Passes the hosting frame found above, where the trial read in computed_symbol_read_needs
      // passes a null pointer.
      return var->impl ().ops_computed->read_variable (var, &frame);

    case LOC_UNRESOLVED:
      // The symbol is looked up now, so a missing one fails here, but its memory is read only on
      // demand.
      return value_at_lazy (type, unresolved_address (var));

    case LOC_OPTIMIZED_OUT:
      if (is_dynamic_type (type))
	type = resolve_dynamic_type (type, {}, 0);
      return allocate_optimized_out_value (type);

    case LOC_TYPEDEF:
      error (_("Cannot look up value of a typedef `%s'."), var->print_name ());

    // LOC_UNDEF also ends here: it needs no frame, yet it has no value to read.
    default:
      error (_("Cannot look up value of a botched symbol `%s'."),
	     var->print_name ());
    }
}
