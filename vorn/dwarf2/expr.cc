// The DWARF expression evaluator: stack entries, their bit-level reads
// and writes, the operations, and the computed values of locations.

#include "vorn/defs.h"
#include "vorn/dwarf2/expr.h"

#include <algorithm>

#include <bfd.h>
#include "vorn/block.h"
#include "vorn/dwarf2/dwarf2-constants.h"
#include "vorn/dwarf2/frame.h"
#include "vorn/dwarf2/loc.h"
#include "vorn/dwarf2/read.h"
#include "vorn/dwarf2/read-internal.h"
#include "vorn/findvar.h"
#include "vorn/frame.h"
#include "vorn/inferior.h"
#include "vorn/objfiles.h"
#include "vorn/observable.h"
#include "vorn/regcache.h"
#include "vorn/target.h"
#include "vorn/thread.h"
#include "vorn/value.h"
#include "vorn/vornarch.h"
#include "vorn/vorntypes.h"
#include "vornsupport/common-utils.h"
#include "vornsupport/refcounted-object.h"

/* The generic types of an architecture, for address sizes 2, 4 and 8.  */
struct dwarf_vornarch_types
{
  // Index 0 is for 2 bytes, 1 for 4 and 2 for 8. An entry stays null until that size is first
  // asked for.
  struct type *dw_types[3] {};
};

// Ties one type table to each architecture; address_type creates it on first use.
static const registry<vornarch>::key<dwarf_vornarch_types> dwarf_arch_cookie;

// The generic type for untyped stack values. The same pointer comes back for the same architecture
// and size, and the evaluator relies on that: DW_OP_mod and the shifts compare types by pointer. A
// size other than 2, 4 or 8 is an error.
struct type *
address_type (struct vornarch *arch, int addr_size)
{
  dwarf_vornarch_types *types = dwarf_arch_cookie.get (arch);
  if (types == nullptr)
    types = dwarf_arch_cookie.emplace (arch);

  int ndx;
  if (addr_size == 2)
    ndx = 0;
  else if (addr_size == 4)
    ndx = 1;
  else if (addr_size == 8)
    ndx = 2;
  else
    error (_("Unsupported address size in DWARF expressions: %d bits"),
	   8 * addr_size);

  // The type is signed, so comparisons and division on generic values are signed unless an
  // operation casts first.
  if (types->dw_types[ndx] == nullptr)
    types->dw_types[ndx]
      = arch_integer_type (arch, 8 * addr_size, 0,
			   "<signed DWARF address type>");
  return types->dw_types[ndx];
}

// Raises an error code of its own, so a caller can tell a missing thread from a bad expression. It
// must run before record_thread_context, which asserts that a thread is there.
void
ensure_have_thread (const char *op_name)
{
  if (inferior_ptid == null_ptid)
    throw_error (DWARF2_THREAD_CONTEXT_MISSING,
		 _("%s evaluation requires a thread to be in focus."), op_name);
}

// Tests the frame first and then the thread, each with its own error code: reading a frame's
// registers needs both.
void
ensure_have_frame (frame_info_ptr frame, const char *op_name)
{
  if (frame == nullptr)
    throw_error (DWARF2_FRAME_CONTEXT_MISSING,
		 _("%s evaluation requires a frame."), op_name);
  ensure_have_thread (op_name);
}

// The thread test comes first because inferior_thread is asked for the lane next; a lane of -1
// means that none is in focus.
void
ensure_have_simd_lane (const char *op_name)
{
  ensure_have_thread (op_name);
  if (inferior_thread ()->current_simd_lane () == -1)
    error (_("%s evaluation requires a SIMD lane to be in focus."), op_name);
}

// For operations whose operands refer to DIEs or to the unit's address table, which have no
// meaning without a unit.
void
ensure_have_per_cu (dwarf2_per_cu_data *per_cu, const char *op_name)
{
  if (per_cu == nullptr)
    throw_error (GENERIC_ERROR,
		 _("%s evaluation requires a compilation unit."), op_name);
}

// Does not return. Callers such as dwarf_location::to_value rely on that and have no return
// statement after the call.
void
ill_formed_expression ()
{
  error (_("Ill-formed DWARF expression"));
}

/* The synthetic-pointer bounds error.  */

static void ATTRIBUTE_NORETURN
bounds_error ()
{
  invalid_synthetic_pointer ();
}

// Guards the bitwise operations, shifts, masks and branch conditions. The type's code is tested as
// it stands, so an enum or a pointer is refused.
static void
dwarf_require_integral (struct type *type)
{
  if (type->code () != TYPE_CODE_INT
      && type->code () != TYPE_CODE_CHAR
      && type->code () != TYPE_CODE_BOOL)
    error (_("integral type expected in DWARF expression"));
}

/* The builtin unsigned (SIGNED: signed) integer as long as TYPE.  */

static struct type *
get_integer_variant (struct vornarch *arch, struct type *type, bool is_signed)
{
  const struct builtin_type *bt = builtin_type (arch);
  // Chosen by length alone: a 4-byte type gives the 32-bit builtin whatever its own name. Lengths
  // other than 1, 2, 4 and 8 are an error.
  switch (type->length ())
    {
    case 1:
      return is_signed ? bt->builtin_int8 : bt->builtin_uint8;
    case 2:
      return is_signed ? bt->builtin_int16 : bt->builtin_uint16;
    case 4:
      return is_signed ? bt->builtin_int32 : bt->builtin_uint32;
    case 8:
      return is_signed ? bt->builtin_int64 : bt->builtin_uint64;
    default:
      if (is_signed)
	error (_("no signed variant found for type, while evaluating "
		 "DWARF expression"));
      error (_("no unsigned variant found for type, while evaluating "
	       "DWARF expression"));
    }
}

/* Bounded LEB128 readers.  */

static const vorn_byte *
read_leb128 (const vorn_byte *buf, const vorn_byte *buf_end, uint64_t *r,
	     bool is_signed, const char *what)
{
  // Each byte gives seven bits, lowest first, and its top bit says that another follows. The bytes
  // e5 8e 26 give 0x65 + (0x0e << 7) + (0x26 << 14) = 624485.
  uint64_t result = 0;
  unsigned shift = 0;
  vorn_byte byte;

  do
    {
      if (buf >= buf_end)
	error (_("DWARF expression error: ran off end of buffer reading "
		 "%s value"), what);
      byte = *buf++;
      // Bits beyond the 64th are dropped, since shifting by 64 or more is undefined. The bytes are
      // still consumed, so the position after an overlong number stays right.
      if (shift < 64)
	result |= (uint64_t) (byte & 0x7f) << shift;
      shift += 7;
    }
  while ((byte & 0x80) != 0);

  // Bit 0x40 of the last byte is the sign. The single byte 7f leaves SHIFT at 7, and filling the
  // bits from there up gives -1. Once SHIFT reaches 64 there is nothing left to fill.
  if (is_signed && shift < 64 && (byte & 0x40) != 0)
    result |= ~(uint64_t) 0 << shift;
  *r = result;
  return buf;
}

// Returns the position after the number; running out of bytes is an error, not a null result as in
// try_read_leb128.
const vorn_byte *
safe_read_uleb128 (const vorn_byte *buf, const vorn_byte *buf_end,
		   uint64_t *r)
{
  return read_leb128 (buf, buf_end, r, false, "uleb128");
}

// The bits arrive already sign-extended in an unsigned number, so the cast only changes how they
// are seen.
const vorn_byte *
safe_read_sleb128 (const vorn_byte *buf, const vorn_byte *buf_end, int64_t *r)
{
  uint64_t u;
  buf = read_leb128 (buf, buf_end, &u, true, "sleb128");
  *r = (int64_t) u;
  return buf;
}

// Decodes and throws the number away, so skipping obeys the same end-of-buffer rule as reading.
const vorn_byte *
safe_skip_leb128 (const vorn_byte *buf, const vorn_byte *buf_end)
{
  uint64_t ignored;
  return read_leb128 (buf, buf_end, &ignored, false, "leb128");
}

/* LEB128 decoding that reports a truncated number as no match.  */

static const vorn_byte *
try_read_leb128 (const vorn_byte *buf, const vorn_byte *buf_end, uint64_t *r,
		 bool is_signed)
{
  uint64_t result = 0;
  unsigned shift = 0;
  vorn_byte byte;
  do
    {
      // The block matchers below only ask whether a block has a certain shape, so a truncated
      // number means "no" and must not raise an error. R is left unset in that case.
      if (buf >= buf_end)
	return nullptr;
      byte = *buf++;
      if (shift < 64)
	result |= (uint64_t) (byte & 0x7f) << shift;
      shift += 7;
    }
  while ((byte & 0x80) != 0);
  if (is_signed && shift < 64 && (byte & 0x40) != 0)
    result |= ~(uint64_t) 0 << shift;
  *r = result;
  return buf;
}

// OP_PTR is the position after the operation named OP_NAME. The end of the block passes, as does a
// following piece operation or DW_OP_GNU_uninit; anything else is an error.
void
dwarf_expr_require_composition (const vorn_byte *op_ptr,
				const vorn_byte *op_end, const char *op_name)
{
  if (op_ptr != op_end && *op_ptr != DW_OP_piece && *op_ptr != DW_OP_bit_piece
      && *op_ptr != DW_OP_GNU_uninit)
    error (_("DWARF-2 expression error: `%s' operations must be "
	     "used either alone or in conjunction with DW_OP_piece "
	     "or DW_OP_bit_piece."), op_name);
}

// Returns the DWARF register number when the whole block names just one register, and -1 for every
// other shape, including an empty block. DW_OP_entry_value uses it to find which parameter is
// meant.
int
dwarf_block_to_dwarf_reg (const vorn_byte *buf, const vorn_byte *buf_end)
{
  uint64_t dwarf_reg;

  if (buf_end <= buf)
    return -1;
  if (*buf >= DW_OP_reg0 && *buf <= DW_OP_reg31)
    {
      // The register is in the opcode itself, so a further byte means that the block does more
      // than name a register.
      if (buf_end - buf != 1)
	return -1;
      return *buf - DW_OP_reg0;
    }

  if (*buf == DW_OP_regval_type || *buf == DW_OP_GNU_regval_type)
    {
      buf = try_read_leb128 (buf + 1, buf_end, &dwarf_reg, false);
      if (buf == nullptr)
	return -1;
      uint64_t type_offset;
      // The type is not used; its offset is decoded only to find where the operation ends.
      buf = try_read_leb128 (buf, buf_end, &type_offset, false);
      if (buf == nullptr)
	return -1;
    }
  else if (*buf == DW_OP_regx)
    {
      buf = try_read_leb128 (buf + 1, buf_end, &dwarf_reg, false);
      if (buf == nullptr)
	return -1;
    }
  else
    return -1;
  // The operation must fill the block, and the number must survive the cut to int: 0x100000000
  // would become 0 and pass for register 0. Negative results are refused because -1 means no
  // match.
  if (buf != buf_end || (int) dwarf_reg != (int64_t) dwarf_reg
      || (int) dwarf_reg < 0)
    return -1;
  return dwarf_reg;
}

// Matches a block that reads memory at a register's unchanged value: a breg operation with offset
// 0, then one dereference. Returns the register or -1. The size returned is all ones for a plain
// DW_OP_deref, which the caller replaces by the address size. It may be set even when the result
// is -1, so look at the result first.
int
dwarf_block_to_dwarf_reg_deref (const vorn_byte *buf, const vorn_byte *buf_end,
				CORE_ADDR *deref_size_return)
{
  uint64_t dwarf_reg;
  uint64_t offset;

  if (buf_end <= buf)
    return -1;

  if (*buf >= DW_OP_breg0 && *buf <= DW_OP_breg31)
    {
      dwarf_reg = *buf - DW_OP_breg0;
      buf++;
      if (buf >= buf_end)
	return -1;
    }
  else if (*buf == DW_OP_bregx)
    {
      buf = try_read_leb128 (buf + 1, buf_end, &dwarf_reg, false);
      if (buf == nullptr)
	return -1;
      // Only this form needs the range test; the short forms cannot name a register above 31.
      if ((int) dwarf_reg != (int64_t) dwarf_reg || (int) dwarf_reg < 0)
	return -1;
    }
  else
    return -1;

  // A nonzero offset describes some other object than the one the register points to, so it is no
  // match.
  buf = try_read_leb128 (buf, buf_end, &offset, true);
  if (buf == nullptr || offset != 0)
    return -1;

  if (buf >= buf_end)
    return -1;

  if (*buf == DW_OP_deref)
    {
      buf++;
      *deref_size_return = -1;
    }
  else if (*buf == DW_OP_deref_size)
    {
      buf++;
      if (buf >= buf_end)
	return -1;
      *deref_size_return = *buf++;
    }
  else
    return -1;

  // Whatever follows the dereference would change the result, so the match fails.
  if (buf != buf_end)
    return -1;

  return dwarf_reg;
}

// Matches a lone DW_OP_fbreg. A negative offset comes back wrapped in the unsigned result: adding
// it to an address with wrap-around gives the right place.
bool
dwarf_block_to_fb_offset (const vorn_byte *buf, const vorn_byte *buf_end,
			  CORE_ADDR *fb_offset_return)
{
  uint64_t fb_offset;

  if (buf_end <= buf || *buf != DW_OP_fbreg)
    return false;
  buf = try_read_leb128 (buf + 1, buf_end, &fb_offset, true);
  if (buf == nullptr || buf != buf_end)
    return false;
  *fb_offset_return = fb_offset;
  return true;
}

// Matches a lone breg operation on the stack pointer and returns its offset, wrapped when
// negative. The result is written only on a match.
bool
dwarf_block_to_sp_offset (struct vornarch *arch, const vorn_byte *buf,
			  const vorn_byte *buf_end,
			  CORE_ADDR *sp_offset_return)
{
  uint64_t dwarf_reg;
  uint64_t sp_offset;

  if (buf_end <= buf)
    return false;
  if (*buf >= DW_OP_breg0 && *buf <= DW_OP_breg31)
    {
      dwarf_reg = *buf - DW_OP_breg0;
      buf++;
    }
  else
    {
      if (*buf != DW_OP_bregx)
	return false;
      buf = try_read_leb128 (buf + 1, buf_end, &dwarf_reg, false);
      if (buf == nullptr)
	return false;
    }

  // DWARF and the architecture number registers differently, so the number is translated before it
  // is compared with the stack pointer's.
  if ((int) dwarf_reg != (int64_t) dwarf_reg
      || dwarf_reg_to_regnum (arch, dwarf_reg) != vornarch_sp_regnum (arch))
    return false;

  buf = try_read_leb128 (buf, buf_end, &sp_offset, true);
  if (buf == nullptr || buf != buf_end)
    return false;
  *sp_offset_return = sp_offset;
  return true;
}

/* The text-section offset of the evaluation's object file.  */

static CORE_ADDR
text_offset (dwarf2_per_objfile *per_objfile)
{
  return per_objfile->objfile->text_section_offset ();
}

/* Values.  */

dwarf_value::dwarf_value (const vorn_byte *contents, struct type *type)
  : m_contents (type->length ()), m_type (type)
{
  // CONTENTS must hold at least the type's length in bytes. They are copied, so the value does not
  // depend on the expression's buffer afterwards.
  memcpy (m_contents.data (), contents, type->length ());
}

// Stores VALUE in the type's own size and byte order. Negative numbers are passed in as their
// unsigned form.
dwarf_value::dwarf_value (ULONGEST value, struct type *type)
  : m_contents (type->length ()), m_type (type)
{
  pack_unsigned_long (m_contents.data (), type, value);
}

LONGEST
dwarf_value::to_long () const
{
  return unpack_long (m_type, m_contents.data ());
}

// Gives the copy its own contents, for operations that put an entry on the stack twice.
dwarf_entry_sp
dwarf_value::clone () const
{
  return std::make_shared<dwarf_value> (*this);
}

// A value used as a location is an address in memory. The architecture may convert integers in its
// own way; otherwise the bytes are read unsigned, so a 4-byte 0xfffffff0 is not extended with
// ones.
dwarf_location_sp
dwarf_value::to_location (struct vornarch *arch)
{
  CORE_ADDR address;
  if (vornarch_integer_to_address_p (arch))
    address = vornarch_integer_to_address (arch, m_type, m_contents.data (),
					   0);
  else
    address = extract_unsigned_integer (m_contents.data (),
					m_type->length (),
					type_byte_order (m_type));
  return std::make_shared<dwarf_memory> (arch, address);
}

// Returns this same object whatever TYPE says: a typed stack value keeps its type until an
// explicit conversion.
dwarf_value_sp
dwarf_value::to_value (struct type *type)
{
  return std::static_pointer_cast<dwarf_value> (shared_from_this ());
}

// Copies the part of the contents that starts at byte OFFSET into a new debugger value of TYPE.
struct value *
dwarf_value::convert_to_vorn_value (struct type *type, LONGEST offset) const
{
  size_t type_len = type->length ();
  // The negative test must come first, as the sum is compared unsigned. In an 8-byte value, 4
  // bytes at offset 4 pass, while at offset 6 the end would be 10 and is an error.
  if (offset < 0 || offset + type_len > m_type->length ())
    bounds_error ();
  struct value *retval = allocate_value (type);
  memcpy (value_contents_raw (retval).data (), m_contents.data () + offset,
	  type_len);
  return retval;
}

// The result is a plain copy, so the frame plays no part, and TYPE serves only when no subobject
// type is given.
struct value *
dwarf_value::to_vorn_value (frame_info_ptr frame, struct type *type,
			    struct type *subobj_type, LONGEST subobj_offset)
{
  if (subobj_type == nullptr)
    subobj_type = type;
  return convert_to_vorn_value (subobj_type, subobj_offset);
}

/* Arithmetic on values, through the value layer.  Each operation frees
   the values it made there before it returns, so that a long evaluation
   does not pile them up until its caller frees them.  */

static struct value *
to_vorn (const dwarf_value &arg)
{
  return arg.convert_to_vorn_value (arg.type (), 0);
}

static dwarf_value_sp
from_vorn (struct value *val)
{
  // Copies the bytes out, so the result outlives the debugger value, which the caller's mark is
  // about to free.
  return std::make_shared<dwarf_value> (value_contents_raw (val).data (),
					value_type (val));
}

// The returned entry is built before MARK goes out of scope and frees the three debugger values.
// Checking that the operands suit each other is left to the evaluator.
dwarf_value_sp
dwarf_value_binary_op (const dwarf_value &arg1, const dwarf_value &arg2,
		       enum exp_opcode op)
{
  scoped_value_mark mark;
  return from_vorn (value_binop (to_vorn (arg1), to_vorn (arg2), op));
}

// Follows the operands' own type, so generic values compare as signed. The other orderings are
// built from this one by swapping operands and negating.
bool
dwarf_value_less_op (const dwarf_value &arg1, const dwarf_value &arg2)
{
  scoped_value_mark mark;
  return value_less (to_vorn (arg1), to_vorn (arg2));
}

bool
dwarf_value_equal_op (const dwarf_value &arg1, const dwarf_value &arg2)
{
  scoped_value_mark mark;
  return value_equal (to_vorn (arg1), to_vorn (arg2));
}

// Converts the number, not the bytes; DW_OP_reinterpret keeps the bytes and does not come here.
dwarf_value_sp
dwarf_value_cast_op (const dwarf_value &arg, struct type *type)
{
  scoped_value_mark mark;
  return from_vorn (value_cast (type, to_vorn (arg)));
}

dwarf_value_sp
dwarf_value_negation_op (const dwarf_value &arg)
{
  scoped_value_mark mark;
  return from_vorn (value_neg (to_vorn (arg)));
}

/* Locations, base behaviour.  */

/* BITS split into whole bytes and a bit position 0..7 (floor division,
   so a negative position still addresses real bits).  */

static void
split_bits (LONGEST bits, LONGEST *bytes, int *bit)
{
  // Division rounds toward zero, so a negative remainder is moved down one byte: -3 gives byte -1
  // and bit 5, since -8 + 5 = -3.
  LONGEST q = bits / 8;
  LONGEST r = bits % 8;
  if (r < 0)
    {
      q--;
      r += 8;
    }
  *bytes = q;
  *bit = r;
}

/* Offsets taken from an expression wrap as address arithmetic does
   instead of overflowing.  */
static LONGEST
wrapping_add (LONGEST a, LONGEST b)
{
  // Signed overflow is undefined in C++, so the sum is formed unsigned and cast back.
  return (LONGEST) ((ULONGEST) a + (ULONGEST) b);
}

static LONGEST
bytes_to_bits (LONGEST bytes)
{
  // Unsigned for the same reason: an offset taken from the file may be too large to multiply by 8.
  return (LONGEST) ((ULONGEST) bytes * 8);
}

// Moves the location in place, so a location that something else still holds has to be cloned
// first. From bit 6, adding 5 gives 11: one byte further and bit 3.
void
dwarf_location::add_bit_offset (LONGEST bit_offset)
{
  LONGEST bit_total_offset = wrapping_add (m_bit_suboffset, bit_offset);
  m_offset = wrapping_add (m_offset, bit_total_offset / 8);
  // The remainder keeps the sign of the total, so the suboffset lies between -7 and 7. Code that
  // turns it into a byte address goes through split_bits.
  m_bit_suboffset = bit_total_offset % 8;
}

// Returns this same object, not a copy, so a change made through the result changes the stack
// entry too.
dwarf_location_sp
dwarf_location::to_location (struct vornarch *arch)
{
  return std::static_pointer_cast<dwarf_location> (shared_from_this ());
}

// The default for locations that are not an address, such as registers: they cannot be used as a
// number until dereferenced. Memory locations override it.
dwarf_value_sp
dwarf_location::to_value (struct type *type)
{
  ill_formed_expression ();
}

// Moves a copy and leaves this location where it was. The size matters only to composites, which
// may have to return several pieces.
dwarf_location_sp
dwarf_location::slice (LONGEST bit_offset, LONGEST bit_size) const
{
  dwarf_location_sp copy = clone ()->to_location (m_arch);
  copy->add_bit_offset (bit_offset);
  return copy;
}

// The names are seen from the location: it takes the bits from VALUE, so this is the path of an
// assignment.
void
dwarf_location::read_from_vorn_value (frame_info_ptr frame,
				      struct value *value,
				      LONGEST value_bit_offset,
				      LONGEST bits_to_skip, size_t bit_size,
				      size_t location_bit_limit)
{
  int optimized, unavailable;
  bool big_endian = type_byte_order (value_type (value)) == BFD_ENDIAN_BIG;

  write (frame, value_contents (value).data (), value_bit_offset, bit_size,
	 bits_to_skip, location_bit_limit, big_endian, &optimized,
	 &unavailable);

  // An assignment that cannot be carried out has to stop with an error; the flags come from the
  // location's write.
  if (optimized)
    throw_error (OPTIMIZED_OUT_ERROR,
		 _("Can't do read-modify-write to update bitfield; containing "
		   "word has been optimized out"));
  if (unavailable)
    throw_error (NOT_AVAILABLE_ERROR,
		 _("Can't do read-modify-write to update bitfield; containing "
		   "word is unavailable"));
}

// Fills VALUE from the location, the path of a fetch. Unlike an assignment, lost bits are no error
// here: they are marked in VALUE, so the rest can still be shown.
void
dwarf_location::write_to_vorn_value (frame_info_ptr frame, struct value *value,
				     LONGEST value_bit_offset,
				     LONGEST bits_to_skip, size_t bit_size,
				     size_t location_bit_limit)
{
  int optimized, unavailable;
  bool big_endian = type_byte_order (value_type (value)) == BFD_ENDIAN_BIG;

  read (frame, value_contents_raw (value).data (), value_bit_offset,
	bit_size, bits_to_skip, location_bit_limit, big_endian, &optimized,
	&unavailable);

  if (optimized)
    mark_value_bits_optimized_out (value, value_bit_offset, bit_size);
  if (unavailable)
    mark_value_bits_unavailable (value, value_bit_offset, bit_size);
}

/* The buffer a dereference of SIZE bytes of TYPE reads into, and where in
   it the bytes go.  */

static size_t
deref_buffer (struct type *type, size_t *size, std::vector<vorn_byte> *buf)
{
  // SIZE of 0 means the whole type and is replaced by its length, so the caller sees the real
  // size.
  size_t type_len = type->length ();
  if (*size == 0)
    *size = type_len;
  // A value cannot hold more bytes than its type, so a larger read is ill-formed.
  if (*size > type_len)
    ill_formed_expression ();
  // The zeros extend a short read. Reading 4 bytes into an 8-byte big-endian type puts them at
  // position 4, the low-order end; little-endian puts them at 0.
  buf->assign (type_len, 0);
  return type_byte_order (type) == BFD_ENDIAN_BIG ? type_len - *size : 0;
}

// Reads SIZE bytes at the location and returns them as a value of TYPE. It works through the
// virtual read, so registers, implicit data and composites share it. Lost contents raise an error,
// as a stack value has no way to mark them.
dwarf_value_sp
dwarf_location::deref (frame_info_ptr frame,
		       const property_addr_info *addr_info,
		       struct type *type, size_t size) const
{
  bool big_endian = type_byte_order (type) == BFD_ENDIAN_BIG;
  std::vector<vorn_byte> buf;
  size_t pos = deref_buffer (type, &size, &buf);
  int optimized, unavailable;

  read (frame, buf.data () + pos, 0, size * 8, 0, 0, big_endian, &optimized,
	&unavailable);

  if (optimized)
    throw_error (OPTIMIZED_OUT_ERROR,
		 _("Can't do read-modify-write to update bitfield; containing "
		   "word has been optimized out"));
  if (unavailable)
    throw_error (NOT_AVAILABLE_ERROR,
		 _("Can't dereference update bitfield; containing word is "
		   "unavailable"));

  return std::make_shared<dwarf_value> (buf.data (), type);
}

/* Memory locations.  */

/* Move LENGTH bytes between target memory at ADDRESS and READBUF or
   WRITEBUF through the current inferior's top target.  */

static void
xfer_memory (CORE_ADDR address, vorn_byte *readbuf, const vorn_byte *writebuf,
	     size_t length, bool stack, int *unavailable)
{
  *unavailable = 0;
  enum target_object object
    = stack ? TARGET_OBJECT_STACK_MEMORY : TARGET_OBJECT_MEMORY;
  ULONGEST xfered_total = 0;

  // The target may move fewer bytes than asked for, so the rest is asked for again from where it
  // stopped. A length of 0 makes no call.
  while (xfered_total < length)
    {
      ULONGEST xfered_partial = 0;
      enum target_xfer_status status
	= target_xfer_partial (current_inferior ()->top_target (), object,
			       nullptr,
			       readbuf != nullptr
			       ? readbuf + xfered_total : nullptr,
			       writebuf != nullptr
			       ? writebuf + xfered_total : nullptr,
			       address + xfered_total, length - xfered_total,
			       &xfered_partial);

      if (status == TARGET_XFER_OK)
	{
	  xfered_total += xfered_partial;
	  // Lets the user interrupt a long transfer between two parts.
	  QUIT;
	}
      else if (status == TARGET_XFER_UNAVAILABLE)
	{
	  *unavailable = 1;
	  // Parts moved before this point stay moved; callers have to look at the flag before they use
	  // the buffer.
	  return;
	}
      else if (status == TARGET_XFER_EOF)
	memory_error (TARGET_XFER_E_IO, address + xfered_total);
      else
	memory_error (status, address + xfered_total);
    }
}

// Joins the address space with an address in that space into the single form that the target calls
// take.
CORE_ADDR
dwarf_memory::core_address (LONGEST segment_address) const
{
  return vornarch_segment_address_to_core_address (m_arch, m_address_space,
						   segment_address);
}

dwarf_entry_sp
dwarf_memory::clone () const
{
  return std::make_shared<dwarf_memory> (*this);
}

dwarf_value_sp
dwarf_memory::to_value (struct type *type)
{
  /* An address in a segment is no plain integer.  */
  if (m_address_space != 0)
    ill_formed_expression ();
  // The address itself is the number, not what is stored there; that takes a dereference.
  return std::make_shared<dwarf_value> ((ULONGEST) m_offset, type);
}

// Reads straight into BUF when everything is on byte boundaries, and otherwise through a temporary
// buffer. Memory is not read as optimized out; only the unavailable flag can be set.
void
dwarf_memory::read (frame_info_ptr frame, vorn_byte *buf,
		    LONGEST buf_bit_offset, size_t bit_size,
		    LONGEST bits_to_skip, size_t location_bit_limit,
		    bool big_endian, int *optimized, int *unavailable) const
{
  LONGEST start_byte;
  int start_bit;
  // The suboffset may be negative, so the first byte can lie before the location's own offset.
  split_bits (bits_to_skip + m_bit_suboffset, &start_byte, &start_bit);
  CORE_ADDR start = core_address (m_offset + start_byte);
  *optimized = 0;

  if (start_bit == 0 && bit_size % 8 == 0 && buf_bit_offset % 8 == 0)
    {
      xfer_memory (start, buf + buf_bit_offset / 8, nullptr, bit_size / 8,
		   m_stack, unavailable);
      return;
    }

  // Counts each byte the bits touch: 7 bits from bit 3 end at bit 10, and (3 + 7 + 7) / 8 gives 2
  // bytes.
  size_t n = (start_bit + bit_size + 7) / 8;
  std::vector<vorn_byte> temp (n);
  xfer_memory (start, temp.data (), nullptr, n, m_stack, unavailable);
  if (!*unavailable)
    copy_bitwise (buf, buf_bit_offset, temp.data (), start_bit, bit_size,
		  big_endian);
}

// Whole bytes go directly to the target. Other writes first fetch the bytes that are only partly
// covered, put the new bits in, and write all of them back.
void
dwarf_memory::write (frame_info_ptr frame, const vorn_byte *buf,
		     LONGEST buf_bit_offset, size_t bit_size,
		     LONGEST bits_to_skip, size_t location_bit_limit,
		     bool big_endian, int *optimized, int *unavailable) const
{
  LONGEST start_byte;
  int start_bit;
  split_bits (bits_to_skip + m_bit_suboffset, &start_byte, &start_bit);
  CORE_ADDR start = core_address (m_offset + start_byte);
  *optimized = 0;
  *unavailable = 0;

  if (start_bit == 0 && bit_size % 8 == 0 && buf_bit_offset % 8 == 0)
    {
      xfer_memory (start, nullptr, buf + buf_bit_offset / 8, bit_size / 8,
		   m_stack, unavailable);
      // Observers hear of the change only after a successful write, and with the bytes that were
      // really written.
      if (!*unavailable)
	vorn::observers::memory_changed.notify (start, bit_size / 8, buf + buf_bit_offset / 8);
      return;
    }

  size_t n = (start_bit + bit_size + 7) / 8;
  std::vector<vorn_byte> temp (n);

  /* The first and last bytes are only partly replaced: keep their other
     bits.  */
  if (start_bit != 0 || bit_size % 8 != 0)
    {
      // Up to 8 bytes are fetched in one transfer. For more, only the first and last are fetched,
      // since the ones between are replaced completely.
      if (n > 8)
	{
	  xfer_memory (start, temp.data (), nullptr, 1, m_stack, unavailable);
	  if (!*unavailable)
	    xfer_memory (start + n - 1, &temp[n - 1], nullptr, 1, m_stack,
			 unavailable);
	}
      else
	xfer_memory (start, temp.data (), nullptr, n, m_stack, unavailable);
      // Writing now would put zeros in place of the neighbouring bits, so nothing is written.
      if (*unavailable)
	return;
    }

  copy_bitwise (temp.data (), start_bit, buf, buf_bit_offset, bit_size,
		big_endian);
  // Reached without the fetch above when only BUF's offset is unaligned: the target bytes are then
  // replaced whole and no old bits are needed.
  xfer_memory (start, nullptr, temp.data (), n, m_stack, unavailable);
  if (!*unavailable)
    vorn::observers::memory_changed.notify (start, n, temp.data ());
}

dwarf_value_sp
dwarf_memory::deref (frame_info_ptr frame, const property_addr_info *addr_info,
		     struct type *type, size_t size) const
{
  bool big_endian = type_byte_order (type) == BFD_ENDIAN_BIG;
  // Kept because deref_buffer replaces a size of 0 by the type's length.
  size_t asked = size;
  std::vector<vorn_byte> buf;
  size_t pos = deref_buffer (type, &size, &buf);

  /* The object being described is known: read from its contents, not
     from the target.  */
  if (!m_stack && asked != 0 && addr_info != nullptr
      && addr_info->valaddr.data () != nullptr)
    {
      // The bytes needed, with the bit position counted in: 4 bytes from bit 3 take (32 + 3 + 7) /
      // 8 = 5.
      size_t n = (size * 8 + (m_bit_suboffset & 7) + 7) / 8;
      LONGEST d = m_offset - (LONGEST) addr_info->addr;
      size_t contents_size = addr_info->valaddr.size ();
      // The object's contents serve only when they hold the whole range. A read that starts before
      // them or runs past their end goes to the target as usual.
      if (d >= 0 && (size_t) d < contents_size && d + n <= contents_size)
	{
	  std::vector<vorn_byte> temp (addr_info->valaddr.data () + d,
				       addr_info->valaddr.data () + d + n);
	  copy_bitwise (buf.data () + pos, 0, temp.data (),
			m_bit_suboffset & 7, size * 8, big_endian);
	  return std::make_shared<dwarf_value> (buf.data (), type);
	}
    }

  return dwarf_location::deref (frame, addr_info, type, size);
}

// Returns a lazy value: the address is fixed now, and memory is read when the contents are first
// wanted.
struct value *
dwarf_memory::to_vorn_value (frame_info_ptr frame, struct type *type,
			     struct type *subobj_type, LONGEST subobj_offset)
{
  if (subobj_type == nullptr)
    subobj_type = type;

  struct type *ptr_type = builtin_type (m_arch)->builtin_data_ptr;
  // Typedefs are stripped for this test only. Functions go through the function pointer type,
  // because an architecture may represent code and data pointers differently.
  struct type *target = check_typedef (subobj_type);
  if (target->code () == TYPE_CODE_FUNC || target->code () == TYPE_CODE_METHOD)
    ptr_type = builtin_type (m_arch)->builtin_func_ptr;

  /* A value's bits start 0 to 7 bits into its first byte: a negative
     bit offset starts in an earlier byte.  */
  LONGEST bytes;
  int bit;
  split_bits (m_bit_suboffset, &bytes, &bit);

  /* Through a pointer and back, so the architecture can adjust it; in
     bytes of the pointer's size, without making a value of it.  */
  vorn_byte small[16] = {};
  vorn::byte_vector large;
  vorn_byte *pointer = small;
  // The buffer on the stack covers pointers up to 16 bytes without an allocation; larger ones use
  // the vector.
  if (ptr_type->length () > sizeof (small))
    {
      large.resize (ptr_type->length ());
      pointer = large.data ();
    }
  store_typed_address (pointer, ptr_type, core_address (m_offset + bytes));
  CORE_ADDR address = extract_typed_address (pointer, ptr_type);
  struct value *retval = value_at_lazy (subobj_type, address + subobj_offset);
  set_value_stack (retval, m_stack);
  // The bit position is set apart from the address, since the address can only name whole bytes.
  set_value_bitpos (retval, bit);
  return retval;
}

// Appends to RANGES and does not clear it, because a composite collects the ranges of its pieces
// in one list.
bool
dwarf_memory::mem_addr_ranges (LONGEST bit_offset, size_t size,
			       std::vector<addr_range> *ranges) const
{
  LONGEST bytes;
  int bit;
  split_bits (bit_offset + m_bit_suboffset, &bytes, &bit);
  ranges->push_back ({core_address (m_offset + bytes), size});
  return true;
}

/* Register locations.  */

frame_info_ptr
dwarf_register::access_frame (frame_info_ptr frame) const
{
  // A register asked for as it was on entry is looked up in the caller's frame. Other registers
  // use the frame given.
  if (frame != nullptr && m_on_entry)
    frame = get_prev_frame_always (frame);
  /* Debug information can ask for an on-entry register of the outermost
     frame, which has no caller.  */
  if (frame == nullptr)
    error (_("invalid frame information"));
  return frame;
}

/* Read N bytes at OFFSET of register REGNUM of FRAME into BUF.  */

static void
read_from_register (frame_info_ptr frame, int regnum, LONGEST offset,
		    vorn::array_view<vorn_byte> buf, int *optimized,
		    int *unavailable)
{
  vornarch *arch = get_frame_arch (frame);
  *optimized = 0;
  *unavailable = 1;
  // UNAVAILABLE was set above, so these early returns report the register as unavailable without
  // touching BUF.
  if (regnum < 0 || regnum >= vornarch_num_cooked_regs (arch))
    return;
  LONGEST regsize = register_size (arch, regnum);
  // The access has to lie inside the register, which need not hold when the offset or the piece
  // size comes from a damaged file.
  if (regsize == 0 || offset < 0 || offset + (LONGEST) buf.size () > regsize)
    return;

  // The frame layer delivers whole registers, so the register is read completely and the wanted
  // part copied out.
  std::vector<vorn_byte> temp (regsize);
  int lval, realnum;
  CORE_ADDR addr;
  frame_register (frame, regnum, optimized, unavailable, &lval, &addr,
		  &realnum, temp.data ());
  if (!*optimized && !*unavailable)
    memcpy (buf.data (), temp.data () + offset, buf.size ());
}

/* The first bit of a register access: counted back from the register's
   end for big-endian data, which sits at the end of a wider
   register.  */

static LONGEST
register_start_bit (LONGEST reg_bits, LONGEST loc_bits, size_t bit_size,
		    LONGEST bits_to_skip, size_t location_bit_limit,
		    bool big_endian)
{
  // Little-endian data starts at the register's first byte, so the offsets simply add up.
  if (!big_endian)
    return bits_to_skip + loc_bits;
  // The data's width is the piece's size when one is given and is narrower than the register, and
  // the access's own size otherwise.
  LONGEST limit = (location_bit_limit == 0
		   || (LONGEST) location_bit_limit >= reg_bits)
		  ? (LONGEST) bit_size : (LONGEST) location_bit_limit;
  // In a 64-bit register, a 32-bit value gives 0 + 64 - 0 - 32 = 32, the last four bytes. Reading
  // 8 bits at bit 8 of a 32-bit piece gives 8 + 64 - 32 = 40, the second byte of that piece.
  return bits_to_skip + reg_bits - loc_bits - limit;
}

dwarf_entry_sp
dwarf_register::clone () const
{
  return std::make_shared<dwarf_register> (*this);
}

// Locates the bits in the register, reads the bytes that cover them, and copies the bits out. BUF
// is left alone when either flag is set.
void
dwarf_register::read (frame_info_ptr frame, vorn_byte *buf,
		      LONGEST buf_bit_offset, size_t bit_size,
		      LONGEST bits_to_skip, size_t location_bit_limit,
		      bool big_endian, int *optimized, int *unavailable) const
{
  // From here on FRAME is the one that holds the register, which for an on-entry register is the
  // caller.
  frame = access_frame (frame);
  vornarch *arch = get_frame_arch (frame);
  // The location stores the DWARF number; an unknown one is an error here, not an unavailable
  // result.
  int reg = dwarf_reg_to_regnum_or_error (arch, m_regnum);
  LONGEST reg_bits = 8 * (LONGEST) register_size (arch, reg);
  LONGEST start_bytes;
  int start_bit;
  split_bits (register_start_bit (reg_bits, m_offset * 8 + m_bit_suboffset,
				  bit_size, bits_to_skip, location_bit_limit,
				  big_endian),
	      &start_bytes, &start_bit);
  size_t n = (bit_size + start_bit + 7) / 8;
  std::vector<vorn_byte> temp (n);

  read_from_register (frame, reg, start_bytes, temp, optimized, unavailable);
  if (*optimized || *unavailable)
    return;
  copy_bitwise (buf, buf_bit_offset, temp.data (), start_bit, bit_size,
		big_endian);
}

// Registers are written whole, so this builds the new bytes, lays them over the register's current
// contents, and stores the result back into the frame.
void
dwarf_register::write (frame_info_ptr frame, const vorn_byte *buf,
		       LONGEST buf_bit_offset, size_t bit_size,
		       LONGEST bits_to_skip, size_t location_bit_limit,
		       bool big_endian, int *optimized, int *unavailable) const
{
  frame = access_frame (frame);
  vornarch *arch = get_frame_arch (frame);
  int reg = dwarf_reg_to_regnum_or_error (arch, m_regnum);
  LONGEST reg_bits = 8 * (LONGEST) register_size (arch, reg);
  LONGEST start_bytes;
  int start_bit;
  split_bits (register_start_bit (reg_bits, m_offset * 8 + m_bit_suboffset,
				  bit_size, bits_to_skip, location_bit_limit,
				  big_endian),
	      &start_bytes, &start_bit);
  size_t n = (bit_size + start_bit + 7) / 8;
  std::vector<vorn_byte> temp (n);
  *optimized = 0;
  *unavailable = 0;

  // Edge bytes that are only partly covered need their old bits. A write of whole bytes overwrites
  // TEMP completely and can skip this read.
  if (start_bit != 0 || bit_size % 8 != 0)
    {
      read_from_register (frame, reg, start_bytes, temp, optimized,
			  unavailable);
      if (*optimized || *unavailable)
	return;
    }

  copy_bitwise (temp.data (), start_bit, buf, buf_bit_offset, bit_size,
		big_endian);

  /* Replace those bytes of the whole register.  */
  LONGEST regsize = reg_bits / 8;
  // Has to come before the copy below, which would otherwise write outside WHOLE.
  if (regsize == 0 || start_bytes < 0
      || start_bytes + (LONGEST) n > regsize)
    {
      *unavailable = 1;
      return;
    }
  // Read again in full, because the bytes outside the written range must go back unchanged.
  std::vector<vorn_byte> whole (regsize);
  int lval, realnum;
  CORE_ADDR addr;
  frame_register (frame, reg, optimized, unavailable, &lval, &addr, &realnum,
		  whole.data ());
  if (*optimized || *unavailable)
    return;
  memcpy (whole.data () + start_bytes, temp.data (), n);
  put_frame_register (frame, reg, whole.data ());
}

// Finds out by reading: the data is dropped and only the flag is kept. An unavailable register is
// therefore not reported as optimized out.
bool
dwarf_register::is_optimized_out (frame_info_ptr frame, bool big_endian,
				  LONGEST bits_to_skip, size_t bit_size,
				  size_t location_bit_limit) const
{
  std::vector<vorn_byte> temp ((bit_size + 7) / 8);
  int optimized, unavailable;
  read (frame, temp.data (), 0, bit_size, bits_to_skip, location_bit_limit,
	big_endian, &optimized, &unavailable);
  return optimized;
}

struct value *
dwarf_register::to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type, LONGEST subobj_offset)
{
  if (subobj_type == nullptr)
    subobj_type = type;

  frame = access_frame (frame);
  vornarch *arch = get_frame_arch (frame);
  int reg = dwarf_reg_to_regnum_or_error (arch, m_regnum);

  // The architecture decides how a value of TYPE sits in the register; the offset it chose is then
  // adjusted by this location's own.
  struct value *retval
    = vornarch_value_from_register (arch, type, reg, get_frame_id (frame));
  LONGEST retval_offset = value_offset (retval);

  if (type_byte_order (type) == BFD_ENDIAN_BIG
      && m_offset + (LONGEST) type->length () < retval_offset)
    set_value_offset (retval, retval_offset - m_offset);
  else
    set_value_offset (retval, retval_offset + m_offset);
  set_value_bitpos (retval, m_bit_suboffset);

  // Marked as not lazy before the contents are read, since this function fills them itself on the
  // next line.
  set_value_lazy (retval, 0);
  read_frame_register_value (retval, frame);

  if (value_optimized_out (retval))
    {
      /* The marks and contents go into a value of the subobject, which
	 is as long as the register value or shorter.  */
      struct value *temp = allocate_value (subobj_type);
      LONGEST len = std::min<LONGEST> (subobj_type->length (),
				       type->length ());
      value_contents_copy (temp, 0, retval, 0, len);
      retval = temp;
    }
  return retval;
}

/* Implicit data.  */

dwarf_entry_sp
dwarf_implicit::clone () const
{
  return std::make_shared<dwarf_implicit> (*this);
}

// Copies bits out of the data stored in the expression or taken from a stack value. A start beyond
// that data is reported as unavailable.
void
dwarf_implicit::read (frame_info_ptr frame, vorn_byte *buf,
		      LONGEST buf_bit_offset, size_t bit_size,
		      LONGEST bits_to_skip, size_t location_bit_limit,
		      bool big_endian, int *optimized, int *unavailable) const
{
  ULONGEST data_bits = 8 * m_contents.size ();
  LONGEST start = m_offset * 8 + m_bit_suboffset;
  *optimized = 0;
  *unavailable = 0;

  /* Big-endian data sits at the end of the object.  */
  if (m_byte_order == BFD_ENDIAN_BIG)
    {
      // From 8 bytes of data, 32 bits with no limit start at 64 - 0 - 32 = 32, so the last four
      // bytes are read.
      ULONGEST limit = (location_bit_limit == 0
			|| location_bit_limit > data_bits)
		       ? bit_size : location_bit_limit;
      bits_to_skip += data_bits - start - limit;
    }
  else
    bits_to_skip += start;

  // The unsigned comparison also catches a start before the data, since a negative number becomes
  // a very large one.
  if ((ULONGEST) bits_to_skip >= data_bits)
    {
      *unavailable = 1;
      return;
    }

  // The request may run past the data, and only the bits that exist are copied. The rest of BUF
  // keeps what the caller put there.
  ULONGEST n = std::min<ULONGEST> (bit_size, data_bits - bits_to_skip);
  copy_bitwise (buf, buf_bit_offset, m_contents.data (), bits_to_skip, n,
		big_endian);
}

// Implicit data has no storage in the program. Reporting it as optimized out makes
// read_from_vorn_value raise an error for the assignment.
void
dwarf_implicit::write (frame_info_ptr frame, const vorn_byte *buf,
		       LONGEST buf_bit_offset, size_t bit_size,
		       LONGEST bits_to_skip, size_t location_bit_limit,
		       bool big_endian, int *optimized, int *unavailable) const
{
  *optimized = 1;
  *unavailable = 0;
}

// Builds a value that owns a copy of the bytes. When the data's byte order is known, the subobject
// must lie within TYPE.
struct value *
dwarf_implicit::to_vorn_value (frame_info_ptr frame, struct type *type,
			       struct type *subobj_type,
			       LONGEST subobj_offset)
{
  if (subobj_type == nullptr)
    subobj_type = type;

  LONGEST n = subobj_type->length ();
  LONGEST type_len = type->length ();
  if (m_byte_order != BFD_ENDIAN_UNKNOWN && subobj_offset + n > type_len)
    bounds_error ();

  struct value *retval = allocate_value (subobj_type);
  LONGEST offset = subobj_offset;
  // With 8 stored bytes and a 4-byte type, the object is the last four, so the offset grows by 8 -
  // 4 = 4.
  if (m_byte_order == BFD_ENDIAN_BIG)
    offset += (LONGEST) m_contents.size () - type_len;

  /* Bytes beyond the stored data have no contents.  */
  LONGEST size = m_contents.size ();
  for (LONGEST i = 0; i < n; i++)
    {
      // Decided byte by byte, so data shorter than the type still shows the bytes it has, with the
      // others marked optimized out.
      LONGEST pos = offset + i;
      if (pos >= 0 && pos < size)
	value_contents_raw (retval)[i] = m_contents[pos];
      else
	mark_value_bytes_optimized_out (retval, i, 1);
    }
  return retval;
}

/* Implicit pointers.  */

dwarf_entry_sp
dwarf_implicit_pointer::clone () const
{
  return std::make_shared<dwarf_implicit_pointer> (*this);
}

// Gives the bits of the value that the pointer leads to, found through its DIE; there is no
// address to read. Without a frame, the selected one is used.
void
dwarf_implicit_pointer::read (frame_info_ptr frame, vorn_byte *buf,
			      LONGEST buf_bit_offset, size_t bit_size,
			      LONGEST bits_to_skip, size_t location_bit_limit,
			      bool big_endian, int *optimized,
			      int *unavailable) const
{
  frame_info_ptr actual_frame = frame;
  if (actual_frame == nullptr)
    actual_frame = get_selected_frame (_("No frame selected."));

  struct type *type
    = address_type (get_frame_arch (actual_frame), m_addr_size);
  struct value *value
    = indirect_synthetic_pointer (m_die_offset, m_offset, m_per_cu,
				  m_per_objfile, actual_frame, type, false);
  vorn::array_view<const vorn_byte> contents = value_contents_all (value);

  // The range is checked against the contents found, so a DIE whose object is smaller than the
  // request raises an error.
  LONGEST source_bit = m_bit_suboffset + bits_to_skip;
  if (source_bit < 0
      || (ULONGEST) source_bit + bit_size > 8 * contents.size ())
    bounds_error ();
  // Whole bytes need no shifting and can be copied directly.
  if (source_bit % 8 == 0 && bit_size % 8 == 0 && buf_bit_offset % 8 == 0)
    memcpy (buf + buf_bit_offset / 8, contents.data () + source_bit / 8,
	    bit_size / 8);
  else
    copy_bitwise (buf, buf_bit_offset, contents.data (), source_bit, bit_size,
		  big_endian);
  *optimized = 0;
  *unavailable = 0;
}

// There is no pointer in the program to change, so the write is refused the same way as for
// implicit data.
void
dwarf_implicit_pointer::write (frame_info_ptr frame, const vorn_byte *buf,
			       LONGEST buf_bit_offset, size_t bit_size,
			       LONGEST bits_to_skip, size_t location_bit_limit,
			       bool big_endian, int *optimized,
			       int *unavailable) const
{
  *optimized = 1;
  *unavailable = 0;
}

// Overrides the base version, which would raise an error: the bits are marked optimized out in
// VALUE instead.
void
dwarf_implicit_pointer::read_from_vorn_value (frame_info_ptr frame,
					      struct value *value,
					      LONGEST value_bit_offset,
					      LONGEST bits_to_skip,
					      size_t bit_size,
					      size_t location_bit_limit)
{
  mark_value_bits_optimized_out (value, bits_to_skip, bit_size);
}

// Deliberately leaves VALUE as it is: an implicit pointer has no bits to show. That it is one is
// learnt through check_synthetic_pointer.
void
dwarf_implicit_pointer::write_to_vorn_value (frame_info_ptr frame,
					     struct value *value,
					     LONGEST value_bit_offset,
					     LONGEST bits_to_skip,
					     size_t bit_size,
					     size_t location_bit_limit)
{
}

// Follows the pointer. POINTER_OFFSET is what pointer arithmetic has added, and it is summed with
// the offset given in the expression.
struct value *
dwarf_implicit_pointer::indirect_implicit_ptr (frame_info_ptr frame,
					       struct type *type,
					       LONGEST pointer_offset,
					       LONGEST bit_offset,
					       int bit_length) const
{
  return indirect_synthetic_pointer (m_die_offset, pointer_offset + m_offset,
				     m_per_cu, m_per_objfile, frame, type,
				     false);
}

/* A new computed value of TYPE whose bits live in LOCATION.  */

static struct value *
make_computed_value (dwarf_location_sp location, struct type *type,
		     LONGEST offset);

// A plain value would lose the link to the DIE, so the result is a computed value whose closure
// holds a copy of this location.
struct value *
dwarf_implicit_pointer::to_vorn_value (frame_info_ptr frame,
				       struct type *type,
				       struct type *subobj_type,
				       LONGEST subobj_offset)
{
  if (subobj_type == nullptr)
    subobj_type = type;
  return make_computed_value (clone ()->to_location (m_arch), subobj_type,
			      subobj_offset);
}

/* Undefined locations.  */

dwarf_entry_sp
dwarf_undefined::clone () const
{
  return std::make_shared<dwarf_undefined> (*this);
}

// Nothing is known about the contents, so BUF is not touched and the bits are reported as
// optimized out.
void
dwarf_undefined::read (frame_info_ptr frame, vorn_byte *buf,
		       LONGEST buf_bit_offset, size_t bit_size,
		       LONGEST bits_to_skip, size_t location_bit_limit,
		       bool big_endian, int *optimized, int *unavailable) const
{
  *optimized = 1;
  *unavailable = 0;
}

// Also optimized out, so that an assignment ends in an error and is not silently lost.
void
dwarf_undefined::write (frame_info_ptr frame, const vorn_byte *buf,
			LONGEST buf_bit_offset, size_t bit_size,
			LONGEST bits_to_skip, size_t location_bit_limit,
			bool big_endian, int *optimized,
			int *unavailable) const
{
  *optimized = 1;
  *unavailable = 0;
}

// The value has its full length but all its bytes are marked, so it can be printed as optimized
// out.
struct value *
dwarf_undefined::to_vorn_value (frame_info_ptr frame, struct type *type,
				struct type *subobj_type,
				LONGEST subobj_offset)
{
  if (subobj_type == nullptr)
    subobj_type = type;
  struct value *retval = allocate_value (subobj_type);
  mark_value_bytes_optimized_out (retval, 0, subobj_type->length ());
  return retval;
}

/* Composite locations.  */

void
dwarf_composite::add_piece (dwarf_location_sp location, ULONGEST bit_size)
{
  vorn_assert (location != nullptr);
  // The order of the calls is the layout: a piece starts at the bit where the one before it ends.
  m_pieces.push_back ({std::move (location), bit_size});
}

dwarf_entry_sp
dwarf_composite::clone () const
{
  return std::make_shared<dwarf_composite> (*this);
}

/* The composite's bit BIT as an unsigned position; a position before the
   first piece is ill-formed.  */

static ULONGEST
composite_position (LONGEST offset, LONGEST bit_suboffset, LONGEST bit)
{
  // Byte offset 2, suboffset 3 and bit 4 give 16 + 3 + 4 = 23.
  LONGEST pos = offset * 8 + bit_suboffset + bit;
  if (pos < 0)
    ill_formed_expression ();
  return pos;
}

// Calls FN for each piece that the bit range touches, with the position in the piece, the number
// of bits there, and the bits handled before it. FN returns false to stop. The result is the
// number of bits not handled: 0 when the pieces cover the range, and more when it runs past the
// last piece or FN stopped.
template<typename F>
ULONGEST
dwarf_composite::walk_pieces (LONGEST bit_offset, ULONGEST bit_size,
			      F fn) const
{
  ULONGEST pos = composite_position (m_offset, m_bit_suboffset, bit_offset);
  size_t i = 0;
  // Skips the pieces that lie wholly before the range. With two 32-bit pieces, bit 40 skips the
  // first and leaves position 8 in the second.
  for (; i < m_pieces.size () && pos >= m_pieces[i].size; i++)
    pos -= m_pieces[i].size;

  ULONGEST done = 0;
  for (; i < m_pieces.size () && done < bit_size; i++)
    {
      // The share ends with the piece or with the range. For 16 bits from bit 24 of 32-bit pieces,
      // it is 8 in the first and 8 in the second.
      ULONGEST share = std::min (m_pieces[i].size - pos, bit_size - done);
      if (!fn (m_pieces[i], pos, share, done))
	return bit_size - done;
      done += share;
      // Only the first piece is entered in its middle; the following ones are read from their
      // start.
      pos = 0;
    }
  return bit_size - done;
}

// Cuts each touched piece and joins the cuts into a new composite. This composite's own pieces are
// not moved, since slicing a piece works on a copy.
dwarf_location_sp
dwarf_composite::slice (LONGEST bit_offset, LONGEST bit_size) const
{
  if (bit_size <= 0)
    ill_formed_expression ();

  std::vector<piece> slices;
  walk_pieces (bit_offset, bit_size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share, ULONGEST)
	       {
		 slices.push_back ({p.location->slice (pos, share), share});
		 return true;
	       });

  // A range inside one piece needs no composite around it, so the result stays a plain memory or
  // register location.
  if (slices.size () == 1)
    return slices[0].location;

  /* A slice is fully built: it reads like any finished composite.  */
  auto result = std::make_shared<dwarf_composite> (m_arch, m_per_cu);
  for (piece &p : slices)
    result->add_piece (p.location, p.size);
  result->set_completed (true);
  return result;
}

void
dwarf_composite::read (frame_info_ptr frame, vorn_byte *buf,
		       LONGEST buf_bit_offset, size_t bit_size,
		       LONGEST bits_to_skip, size_t location_bit_limit,
		       bool big_endian, int *optimized, int *unavailable) const
{
  // A composite still being built by piece operations is no object yet and cannot be read.
  if (!m_completed)
    ill_formed_expression ();
  *optimized = 0;
  *unavailable = 0;
  walk_pieces (bits_to_skip, bit_size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share,
		    ULONGEST done)
	       {
		 // The piece's size goes along as the limit, which lets a register or implicit piece place
		 // big-endian data by the width of the piece and not of this access.
		 p.location->read (frame, buf, buf_bit_offset + done, share,
				   pos, p.size, big_endian, optimized,
				   unavailable);
		 // The flags cover the whole request, so the first lost piece settles it and the walk
		 // ends.
		 return !*optimized && !*unavailable;
	       });
}

void
dwarf_composite::write (frame_info_ptr frame, const vorn_byte *buf,
			LONGEST buf_bit_offset, size_t bit_size,
			LONGEST bits_to_skip, size_t location_bit_limit,
			bool big_endian, int *optimized,
			int *unavailable) const
{
  if (!m_completed)
    ill_formed_expression ();
  *optimized = 0;
  *unavailable = 0;
  walk_pieces (bits_to_skip, bit_size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share,
		    ULONGEST done)
	       {
		 // Pieces are written in order, so when one is refused, those before it have already been
		 // changed.
		 p.location->write (frame, buf, buf_bit_offset + done, share,
				    pos, p.size, big_endian, optimized,
				    unavailable);
		 return !*optimized && !*unavailable;
	       });
}

// Each piece takes its own share of VALUE, so the way a refused write is reported is the piece's
// choice: an implicit pointer marks, others raise an error.
void
dwarf_composite::read_from_vorn_value (frame_info_ptr frame,
				       struct value *value,
				       LONGEST value_bit_offset,
				       LONGEST bits_to_skip, size_t bit_size,
				       size_t location_bit_limit)
{
  walk_pieces (bits_to_skip, bit_size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share,
		    ULONGEST done)
	       {
		 p.location->read_from_vorn_value (frame, value,
						   value_bit_offset + done,
						   pos, share, p.size);
		 return true;
	       });
}

// Goes through the pieces' own versions and not through read, so one lost piece is marked in VALUE
// and the remaining ones are still filled in.
void
dwarf_composite::write_to_vorn_value (frame_info_ptr frame,
				      struct value *value,
				      LONGEST value_bit_offset,
				      LONGEST bits_to_skip, size_t bit_size,
				      size_t location_bit_limit)
{
  walk_pieces (bits_to_skip, bit_size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share,
		    ULONGEST done)
	       {
		 p.location->write_to_vorn_value (frame, value,
						  value_bit_offset + done,
						  pos, share, p.size);
		 return true;
	       });
}

bool
dwarf_composite::is_implicit_ptr_at (LONGEST bit_offset, int bit_length) const
{
  bool found = false;
  ULONGEST left = walk_pieces (bit_offset, bit_length,
			       [&] (const piece &p, ULONGEST pos,
				    ULONGEST share, ULONGEST)
			       {
				 // The walk stops at the first piece that holds an implicit pointer.
				 found = p.location->is_implicit_ptr_at
				   (pos, share);
				 return !found;
			       });
  return found || left > 0;
}

// Asks only the piece in which the pointer starts. The result is null when no piece lies at
// BIT_OFFSET.
struct value *
dwarf_composite::indirect_implicit_ptr (frame_info_ptr frame,
					struct type *type,
					LONGEST pointer_offset,
					LONGEST bit_offset,
					int bit_length) const
{
  struct value *result = nullptr;
  // A length of 0 would make the walk visit nothing, so at least one bit is asked for.
  walk_pieces (bit_offset, std::max (bit_length, 1),
	       [&] (const piece &p, ULONGEST pos, ULONGEST, ULONGEST)
	       {
		 ULONGEST share = std::min<ULONGEST> (p.size - pos,
						      bit_length);
		 result = p.location->indirect_implicit_ptr
		   (frame, type, pointer_offset, pos, share);
		 // Ends the walk after its first piece.
		 return false;
	       });
  return result;
}

// True as soon as one touched piece is optimized out.
bool
dwarf_composite::is_optimized_out (frame_info_ptr frame, bool big_endian,
				   LONGEST bits_to_skip, size_t bit_size,
				   size_t location_bit_limit) const
{
  bool optimized = false;
  walk_pieces (bits_to_skip, bit_size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share, ULONGEST)
	       {
		 optimized = p.location->is_optimized_out (frame, big_endian,
							   pos, share,
							   p.size);
		 return !optimized;
	       });
  return optimized;
}

// True only while the touched pieces are in memory. The walk ends at the first other piece, and
// RANGES may by then hold ranges of earlier ones, so use it only when the result is true.
bool
dwarf_composite::mem_addr_ranges (LONGEST bit_offset, size_t size,
				  std::vector<addr_range> *ranges) const
{
  bool in_memory = true;
  walk_pieces (bit_offset, 8 * (ULONGEST) size,
	       [&] (const piece &p, ULONGEST pos, ULONGEST share, ULONGEST)
	       {
		 /* A share that is not whole bytes still occupies its last
		    byte.  */
		 in_memory = p.location->mem_addr_ranges (pos,
							  (share + 7) / 8,
							  ranges);
		 return in_memory;
	       });
  return in_memory;
}

struct value *
dwarf_composite::to_vorn_value (frame_info_ptr frame, struct type *type,
				struct type *subobj_type,
				LONGEST subobj_offset)
{
  // The end of the expression ends the composite too, so a missing DW_OP_LLVM_piece_end is no
  // error. The copy made below takes the flag with it.
  m_completed = true;

  ULONGEST bit_size = 0;
  for (const piece &p : m_pieces)
    bit_size += p.size;
  // The pieces together may not be larger than the object: two 32-bit pieces cannot describe a
  // 4-byte type. Fewer bits than the type are accepted.
  if (!m_pieces.empty () && bit_size > 8 * (ULONGEST) type->length ())
    bounds_error ();

  if (subobj_type == nullptr)
    subobj_type = type;
  // The pieces may lie in different places, so the value reads and writes them through the
  // closure, which gets its own copy of the composite.
  return make_computed_value (clone ()->to_location (m_arch), subobj_type,
			      subobj_offset);
}

/* Debugger values as entries.  */

/* The closure of a computed value backed by a DWARF location.  */
struct computed_closure : public refcounted_object
{
  explicit computed_closure (dwarf_location_sp location)
    : m_location (std::move (location))
  {
  }

  // Holds the location for as long as a value uses the closure, which may be long after the
  // evaluation has ended.
  dwarf_location_sp m_location;
};

// The way back from a debugger value to a stack entry, used for the initial stack and for
// DW_OP_GNU_variable_value. What the value is backed by decides the kind of entry.
dwarf_entry_sp
vorn_value_to_dwarf_entry (struct vornarch *arch, struct value *value)
{
  struct type *type = value_type (value);
  LONGEST offset = value_offset (value);

  switch (VALUE_LVAL (value))
    {
    case lval_memory:
      {
	CORE_ADDR address = value_address (value);
	// The address is split again into the part inside its space and the space, the two things a
	// memory location stores.
	auto memory = std::make_shared<dwarf_memory>
	  (arch, vornarch_segment_address_from_core_address (arch, address),
	   value_stack (value),
	   vornarch_address_space_id_from_core_address (arch, address));
	return memory;
      }
    case not_lval:
      // No storage stands behind the value, so its bytes are copied into implicit data.
      return std::make_shared<dwarf_implicit>
	(arch, value_contents_raw (value).data () + offset, type->length (),
	 type_byte_order (type));
    case lval_register:
      return std::make_shared<dwarf_register> (arch, VALUE_REGNUM (value),
					       false, offset);
    case lval_computed:
      {
	/* Another mechanism's closure is never read as ours.  */
	if (value_computed_funcs (value) != &closure_value_funcs)
	  internal_error (_("invalid closure type"));
	auto *closure
	  = static_cast<computed_closure *> (value_computed_closure (value));
	if (closure == nullptr)
	  internal_error (_("invalid closure type"));
	// Cloned before it is moved: the closure's location still belongs to VALUE and to the values
	// copied from it.
	dwarf_location_sp location
	  = closure->m_location->clone ()->to_location (arch);
	location->add_bit_offset (offset * 8);
	return location;
      }
    default:
      internal_error (_("invalid location type"));
    }
}

/* Computed values.  */

static struct value *
make_computed_value (dwarf_location_sp location, struct type *type,
		     LONGEST offset)
{
  // The value made here holds one reference to the closure, which free_value_closure gives back.
  auto *closure = new computed_closure (std::move (location));
  closure->incref ();
  struct value *retval
    = allocate_computed_value (type, &closure_value_funcs, closure);
  set_value_offset (retval, offset);
  return retval;
}

// The callbacks get here through closure_value_funcs, so the closure is one of ours; a null one is
// an internal error.
static computed_closure *
closure_of (const struct value *v)
{
  auto *closure = static_cast<computed_closure *> (value_computed_closure (v));
  if (closure == nullptr)
    internal_error (_("invalid closure type"));
  return closure;
}

/* The first location bit of V's contents, and how many bits they are.  */

static void
closure_bit_window (struct value *v, LONGEST *start, LONGEST *length)
{
  LONGEST bit_size = value_bitsize (v);
  *start = 8 * value_offset (v);
  // A bitfield counts its place from its parent. With value offset 4, parent offset 8, bit
  // position 5 and 3 bits, the window starts at 32 + 64 + 5 = 101 and is 3 long.
  if (bit_size != 0)
    {
      *start += 8 * value_offset (value_parent (v)) + value_bitpos (v);
      *length = bit_size;
    }
  else
    *length = 8 * value_type (v)->length ();
}

/* The start of V's bits for synthetic-pointer queries.  */

static LONGEST
closure_pointer_start (const struct value *v)
{
  // The parent's offset is not added here, unlike in closure_bit_window.
  LONGEST start = 8 * value_offset (v);
  if (value_bitsize (v) != 0)
    start += value_bitpos (v);
  return start;
}

// Serves both directions: with FROM null, V is filled from its location, and otherwise FROM's bits
// are stored there.
static void
rw_closure_value (struct value *v, struct value *from)
{
  dwarf_location_sp location = closure_of (v)->m_location;
  LONGEST start, length;
  closure_bit_window (v, &start, &length);
  LONGEST value_bit_offset = 0;

  if (from != nullptr && value_bitsize (v) != 0
      && type_byte_order (value_type (v)) == BFD_ENDIAN_BIG)
    {
      /* A big-endian bitfield is the end of the source's bits.  */
      value_bit_offset = 8 * value_type (from)->length () - value_bitsize (v);
      length = value_bitsize (v);
    }

  // The frame is found again from the context recorded at evaluation. It may be null, which
  // register locations answer with an error.
  frame_info_ptr frame = value_context (v).frame ();
  if (from != nullptr)
    location->read_from_vorn_value (frame, from, value_bit_offset, start,
				    length, 0);
  else
    location->write_to_vorn_value (frame, v, value_bit_offset, start, length,
				   0);
}

static void
read_closure_value (struct value *v)
{
  rw_closure_value (v, nullptr);
}

static void
write_closure_value (struct value *to, struct value *from)
{
  rw_closure_value (to, from);
}

// Asks the location about just the bits of V, so one lost member does not make its neighbours look
// lost.
static bool
is_optimized_out_closure_value (struct value *v)
{
  dwarf_location_sp location = closure_of (v)->m_location;
  LONGEST start, length;
  closure_bit_window (v, &start, &length);
  bool big_endian = type_byte_order (value_type (v)) == BFD_ENDIAN_BIG;
  return location->is_optimized_out (value_context (v).frame (), big_endian,
				     start, length, 0);
}

// Dereferences a pointer that exists only in the debug information. Null tells the caller that
// VALUE is not a pointer.
static struct value *
indirect_closure_value (struct value *value)
{
  struct type *type = check_typedef (value_type (value));
  if (type->code () != TYPE_CODE_PTR)
    return nullptr;

  frame_info_ptr frame = get_selected_frame (_("No frame selected."));
  vornarch *arch = get_frame_arch (frame);
  // An implicit pointer has no address, so the value's contents are taken as the signed byte
  // offset that pointer arithmetic has put there.
  LONGEST pointer_offset
    = extract_signed_integer (value_contents (value).data (), type->length (),
			      vornarch_byte_order (arch));

  return closure_of (value)->m_location->indirect_implicit_ptr
    (frame, type, pointer_offset, closure_pointer_start (value),
     8 * type->length ());
}

static struct value *
coerce_closure_ref (const struct value *value)
{
  struct type *type = check_typedef (value_type (value));
  // A reference with a real address is left to the ordinary path; only a synthetic one is resolved
  // here.
  if (!value_bits_synthetic_pointer (value, value_embedded_offset (value),
				     8 * type->length ()))
    return nullptr;

  frame_info_ptr frame = get_selected_frame (_("No frame selected."));
  return closure_of (value)->m_location->indirect_implicit_ptr (frame, type);
}

// BIT_OFFSET counts from the start of the value, so the value's own place in the location is
// added.
static int
check_synthetic_pointer (const struct value *value, LONGEST bit_offset,
			 int bit_length)
{
  return closure_of (value)->m_location->is_implicit_ptr_at
    (bit_offset + closure_pointer_start (value), bit_length);
}

static bool
closure_mem_addr_ranges (struct value *v, std::vector<addr_range> *ranges)
{
  return closure_of (v)->m_location->mem_addr_ranges
    (closure_pointer_start (v), value_type (v)->length (), ranges);
}

// Copies of a value share one closure and only raise its count.
static void *
copy_value_closure (const struct value *v)
{
  computed_closure *closure = closure_of (v);
  closure->incref ();
  return closure;
}

// The closure goes with the last value that uses it.
static void
free_value_closure (struct value *v)
{
  computed_closure *closure = closure_of (v);
  closure->decref ();
  if (closure->refcount () == 0)
    delete closure;
}

// The entries are matched to the table's fields by position, so their order matters. The table's
// address also marks a computed value as ours in vorn_value_to_dwarf_entry.
const struct lval_funcs closure_value_funcs = {
  read_closure_value,
  write_closure_value,
  is_optimized_out_closure_value,
  indirect_closure_value,
  coerce_closure_ref,
  check_synthetic_pointer,
  closure_mem_addr_ranges,
  copy_value_closure,
  free_value_closure,
};

/* The evaluation context.  */

dwarf_expr_context::dwarf_expr_context (dwarf2_per_objfile *per_objfile,
					int addr_size)
  : m_addr_size (addr_size), m_per_objfile (per_objfile)
{
}

// Asked for anew at each use, because the object file changes while a caller's entry-value
// expression runs.
struct vornarch *
dwarf_expr_context::arch () const
{
  return m_per_objfile->objfile->arch ();
}

struct type *
dwarf_expr_context::address_type () const
{
  // The leading :: picks the free function; without it, this method would be found.
  return ::address_type (arch (), m_addr_size);
}

// The limit stops an expression that pushes in a loop before it uses up memory.
void
dwarf_expr_context::push (dwarf_entry_sp entry)
{
  if (m_stack.size () >= DWARF_EXPR_MAX_STACK)
    error (_("DWARF expression error: the stack grows beyond %zu entries."),
	   DWARF_EXPR_MAX_STACK);
  m_stack.emplace_back (std::move (entry));
}

void
dwarf_expr_context::pop ()
{
  if (m_stack.empty ())
    error (_("dwarf expression stack underflow"));
  m_stack.pop_back ();
}

// Counts from the top: of three entries, 0 is the last pushed and 2 the first. The entry is shared
// with the stack, so clone it before changing it separately.
dwarf_entry_sp
dwarf_expr_context::fetch (int n)
{
  if (n < 0 || (size_t) n >= m_stack.size ())
    error (_("Asked for position %d of stack, "
	     "stack only has %zu elements on it."),
	   n, m_stack.size ());
  return m_stack[m_stack.size () - (1 + n)];
}

// Converts before popping, so an entry that cannot become a value raises its error with the stack
// still intact. A memory location becomes its address.
dwarf_value_sp
dwarf_expr_context::pop_value ()
{
  dwarf_value_sp value = fetch (0)->to_value (address_type ());
  pop ();
  return value;
}

// A plain value becomes the memory it points to. The stack no longer holds the entry afterwards,
// so the caller may move the location.
dwarf_location_sp
dwarf_expr_context::pop_location ()
{
  dwarf_location_sp location = fetch (0)->to_location (arch ());
  pop ();
  return location;
}

// The contexts recorded here end up in the resulting value, which is read again later and then
// needs the same thread, lane or frame.
void
dwarf_expr_context::record_thread_context ()
{
  vorn_assert (inferior_ptid != null_ptid);
  m_context.thread_ptid = inferior_ptid;
}

void
dwarf_expr_context::record_thread_and_simd_lane_context ()
{
  // The thread goes first: a lane number has a meaning only within its thread.
  record_thread_context ();
  int lane = inferior_thread ()->current_simd_lane ();
  vorn_assert (lane != -1);
  m_context.simd_lane = lane;
}

void
dwarf_expr_context::record_frame_context ()
{
  vorn_assert (m_frame != nullptr);
  /* The value finds its frame again through the next frame's id, which
     survives a rebuild of the frame cache; inline frames share the real
     frame's registers.  */
  frame_info_ptr next = get_next_frame_sentinel_okay (m_frame);
  // Steps toward the innermost frame until one is not inlined.
  while (get_frame_type (next) == INLINE_FRAME)
    next = get_next_frame_sentinel_okay (next);
  m_context.next_frame_id = get_frame_id (next);
}

void
dwarf_expr_context::record_thread_and_frame_context ()
{
  record_thread_context ();
  record_frame_context ();
}

void
dwarf_expr_context::record_full_context ()
{
  record_thread_and_simd_lane_context ();
  record_frame_context ();
}

// Records only what the address depends on. A process-wide address means the same in each thread
// and needs no context.
void
dwarf_expr_context::record_address_scope (CORE_ADDR core_address,
					  const char *op_name)
{
  switch (vornarch_address_scope (arch (), core_address))
    {
    case ADDRESS_SCOPE_THREAD:
      ensure_have_thread (op_name);
      record_thread_context ();
      break;
    case ADDRESS_SCOPE_LANE:
      ensure_have_simd_lane (op_name);
      record_thread_and_simd_lane_context ();
      break;
    case ADDRESS_SCOPE_PROCESS:
      break;
    }
}

// Finds the expression that gives the current function's frame base; the caller evaluates it. The
// frame test names DW_OP_fbreg, the operation that needs it.
void
dwarf_expr_context::get_frame_base (const vorn_byte **start, size_t *length)
{
  ensure_have_frame (m_frame, "DW_OP_fbreg");

  const struct block *bl = get_frame_block (m_frame, nullptr);
  if (bl == nullptr)
    error (_("frame address is not available."));

  /* Damaged debug information can put DW_OP_fbreg where no function
     gives a frame base.  */
  struct symbol *framefunc = block_linkage_function (bl);
  if (framefunc == nullptr)
    error (_("frame address is not available."));

  // The pc is passed because a frame base may be described differently in different parts of a
  // function.
  func_get_frame_base_dwarf_block (framefunc,
				   get_frame_address_in_block (m_frame),
				   start, length);
}

// Without a unit there are no DIEs to look in, so the builtin int stands in.
struct type *
dwarf_expr_context::get_base_type (cu_offset die_cu_off)
{
  if (m_per_cu == nullptr)
    return builtin_type (arch ())->builtin_int;

  struct type *result = dwarf2_get_die_type (die_cu_off, m_per_cu,
					     m_per_objfile);
  if (result == nullptr)
    error (_("Could not find type for operation"));
  return result;
}

// Runs another DIE's location expression on the current stack, so it can take operands from it and
// leave results there.
void
dwarf_expr_context::dwarf_call (cu_offset die_cu_off)
{
  ensure_have_per_cu (m_per_cu, "DW_OP_call");

  frame_info_ptr frame = m_frame;
  // The pc is fetched only when the DIE's location depends on it, so a call to a plain expression
  // works without a frame.
  auto get_pc = [frame] ()
  {
    ensure_have_frame (frame, "DW_OP_call");
    return get_frame_address_in_block (frame);
  };

  dwarf2_locexpr_baton block
    = dwarf2_fetch_die_loc_cu_off (die_cu_off, m_per_cu, m_per_objfile,
				   get_pc);
  // The called block runs with this context's unit, so its DIE offsets would be misread if it came
  // from another.
  vorn_assert (block.per_cu == m_per_cu);
  eval (block.data, block.size);
}

// Finds what the caller passed for a parameter and evaluates the caller's expression for it.
// DEREF_SIZE of -1 asks for the value itself; another size asks for the data that the value points
// to.
void
dwarf_expr_context::push_dwarf_reg_entry_value
  (enum call_site_parameter_kind kind, union call_site_parameter_u kind_u,
   int deref_size)
{
  ensure_have_per_cu (m_per_cu, "DW_OP_entry_value");
  ensure_have_frame (m_frame, "DW_OP_entry_value");

  frame_info_ptr caller_frame = get_prev_frame (m_frame);
  dwarf2_per_cu_data *caller_per_cu;
  dwarf2_per_objfile *caller_per_objfile;
  struct call_site_parameter *parameter
    = dwarf_expr_reg_to_entry_parameter (m_frame, kind, kind_u,
					 &caller_per_cu, &caller_per_objfile);

  /* The size only tells the data value from the value; the caller's
     expression already reads the object.  */
  const vorn_byte *data_src = (deref_size == -1 ? parameter->value
			       : parameter->data_value);
  size_t size = (deref_size == -1 ? parameter->value_size
		 : parameter->data_value_size);
  if (data_src == nullptr)
    throw_error (NO_ENTRY_VALUE_ERROR,
		 _("Cannot resolve DW_AT_call_data_value"));

  /* The caller's expression runs on this stack in the caller's frame and
     unit.  */
  scoped_restore save_frame = make_scoped_restore (&m_frame, caller_frame);
  scoped_restore save_per_cu = make_scoped_restore (&m_per_cu,
						    caller_per_cu);
  scoped_restore save_per_objfile
    = make_scoped_restore (&m_per_objfile, caller_per_objfile);
  scoped_restore save_addr_info
    = make_scoped_restore (&m_addr_info,
			   (const property_addr_info *) nullptr);
  // The caller may be in a unit with another address size. These scoped settings go back to the
  // callee's when the function is left, by an error as well.
  scoped_restore save_addr_size
    = make_scoped_restore (&m_addr_size, caller_per_cu->addr_size ());

  eval (data_src, size);
}

// Reads the register as an address and moves it by OFFSET bytes. The full register is read, so one
// wider than the address type is ill-formed.
std::shared_ptr<dwarf_memory>
dwarf_expr_context::register_address (ULONGEST reg, LONGEST offset)
{
  vornarch *arch = this->arch ();
  int regnum = dwarf_reg_to_regnum_or_error (arch, reg);
  auto location = std::make_shared<dwarf_register> (arch, reg);
  dwarf_value_sp value = location->deref (m_frame, m_addr_info,
					  address_type (),
					  register_size (arch, regnum));
  auto memory
    = std::dynamic_pointer_cast<dwarf_memory> (value->to_location (arch));
  if (memory == nullptr)
    ill_formed_expression ();
  // Added as bits on the memory location, so a negative offset wraps as address arithmetic does.
  memory->add_bit_offset (bytes_to_bits (offset));
  return memory;
}

/* Composites.  */

dwarf_location_sp
dwarf_expr_context::add_piece (ULONGEST bit_size, ULONGEST bit_offset)
{
  // Takes the new piece from the top of the stack and joins it to the unfinished composite below.
  // For two registers each followed by a piece operation, the first starts a composite and the
  // second finds it under the register and extends it.
  dwarf_location_sp piece;
  vornarch *arch = this->arch ();

  // A piece operation with nothing before it describes bits that have no location.
  if (stack_empty_p ())
    piece = std::make_shared<dwarf_undefined> (arch);
  else
    {
      piece = fetch (0)->to_location (arch);
      auto composite = std::dynamic_pointer_cast<dwarf_composite> (piece);
      // The top is the composite itself, so no location was given for this piece: it becomes
      // undefined, and the composite stays for the step below.
      if (composite != nullptr && !composite->is_completed ())
	piece = std::make_shared<dwarf_undefined> (arch);
      else if (std::dynamic_pointer_cast<dwarf_undefined> (piece) != nullptr)
	pop ();
      else
	{
	  // The piece is moved before it goes into the composite; the offset says where in the
	  // register or memory its bits start.
	  piece->add_bit_offset (bit_offset);
	  pop ();
	}
    }

  std::shared_ptr<dwarf_composite> composite;
  if (!stack_empty_p ())
    {
      composite = std::dynamic_pointer_cast<dwarf_composite> (fetch (0));
      // Popped because the caller pushes the result. A finished composite is a location of its own
      // and is not extended.
      if (composite != nullptr && !composite->is_completed ())
	pop ();
      else
	composite = nullptr;
    }
  if (composite == nullptr)
    composite = std::make_shared<dwarf_composite> (arch, m_per_cu);

  composite->add_piece (piece, bit_size);
  return composite;
}

// Repeats one location PIECES_COUNT times, so the same bits appear in each piece.
dwarf_location_sp
dwarf_expr_context::create_extend_composite (ULONGEST piece_bit_size,
					     ULONGEST pieces_count)
{
  vornarch *arch = this->arch ();
  if (stack_empty_p () || piece_bit_size == 0 || pieces_count == 0)
    ill_formed_expression ();
  /* Every piece is a copy, which holds the pieces of a composite copied:
     more of those in all the evaluation's extensions than the stack may
     hold entries is no object.  */
  dwarf_location_sp location = pop_location ();
  auto copied = std::dynamic_pointer_cast<dwarf_composite> (location);
  ULONGEST copy_size = (copied != nullptr && !copied->pieces ().empty ()
			? copied->pieces ().size () : 1);
  ULONGEST room = DWARF_EXPR_MAX_STACK - m_extended_pieces;
  // Dividing avoids the overflow that PIECES_COUNT * COPY_SIZE could have. With room for 10 and a
  // copy size of 3, up to 3 pieces pass.
  if (pieces_count > room / copy_size)
    ill_formed_expression ();
  m_extended_pieces += pieces_count * copy_size;

  auto composite = std::make_shared<dwarf_composite> (arch, m_per_cu);
  for (ULONGEST i = 0; i < pieces_count; i++)
    composite->add_piece (location->clone ()->to_location (arch),
			  piece_bit_size);
  // Finished at once, so that a following piece operation takes it as a location and does not add
  // to it.
  composite->set_completed (true);
  return composite;
}

// Builds an object whose pieces come from one of two locations, as the bits of a mask say. From
// the top, the stack holds the mask, the location for set bits, and the one for clear bits.
dwarf_location_sp
dwarf_expr_context::create_select_composite (ULONGEST piece_bit_size,
					     ULONGEST pieces_count)
{
  vornarch *arch = this->arch ();
  if (stack_empty_p () || piece_bit_size == 0 || pieces_count == 0)
    ill_formed_expression ();

  dwarf_value_sp mask = pop_value ();
  struct type *mask_type = mask->type ();
  dwarf_require_integral (mask_type);
  // Each piece needs its own mask bit: a 4-byte mask allows at most 32 pieces.
  if (pieces_count > 8 * mask_type->length ())
    ill_formed_expression ();

  if (stack_empty_p ())
    ill_formed_expression ();
  dwarf_location_sp one = pop_location ();
  if (stack_empty_p ())
    ill_formed_expression ();
  dwarf_location_sp zero = pop_location ();

  auto composite = std::make_shared<dwarf_composite> (arch, m_per_cu);
  const vorn_byte *bits = mask->contents ();
  for (ULONGEST i = 0; i < pieces_count; i++)
    {
      // Piece 10 is chosen by bit 2 of the mask's byte 1.
      bool set = (bits[i / 8] >> (i % 8)) & 1;
      // Taken from the same position in the source as in the result: with 32-bit pieces, piece 2
      // is bits 64 to 95 of the chosen location.
      dwarf_location_sp slice
	= (set ? one : zero)->slice (i * piece_bit_size, piece_bit_size);
      composite->add_piece (slice, piece_bit_size);
    }
  composite->set_completed (true);
  return composite;
}

// Runs one block on the current stack; called blocks, frame bases and entry values come through
// here too. The assertion holds only for a normal return: an error leaves the depth raised.
void
dwarf_expr_context::eval (const vorn_byte *addr, size_t len)
{
  int old_recursion_depth = m_recursion_depth;

  execute_stack_op (addr, addr + len);

  vorn_assert (m_recursion_depth == old_recursion_depth);
}

void
dwarf_expr_context::execute_stack_op (const vorn_byte *op_ptr,
				      const vorn_byte *op_end)
{
  // Read once per block. An expression of another object file runs in a nested call and so gets
  // its own.
  vornarch *arch = this->arch ();
  enum bfd_endian byte_order = vornarch_byte_order (arch);
  struct type *address_type = this->address_type ();
  // Kept because branches are bounded by the start of the block, and OP_PTR and OP_END alone do
  // not tell a later position from it.
  const vorn_byte *const op_start = op_ptr;
  op_reader in {op_ptr, op_end, byte_order};

  // Guards against expressions that call each other; loops inside one block are caught by the
  // operation count below.
  if (m_recursion_depth > m_max_recursion_depth)
    error (_("DWARF-2 expression error: Loop detected (%d)."),
	   m_recursion_depth);
  m_recursion_depth++;

  while (in.ptr < op_end)
    {
      enum dwarf_location_atom op = (enum dwarf_location_atom) *in.ptr++;
      // Stays null for operations that push nothing, or whose result a nested evaluation has
      // already pushed.
      dwarf_entry_sp result_entry;

      // Counted over the whole evaluation, nested blocks included, so a backward branch cannot run
      // forever.
      if (++m_operations > DWARF_EXPR_MAX_OPERATIONS)
	error (_("DWARF expression error: more than %lu operations; the "
		 "expression loops."),
	       DWARF_EXPR_MAX_OPERATIONS);
      QUIT;

      switch (op)
	{
	case DW_OP_lit0: case DW_OP_lit1: case DW_OP_lit2: case DW_OP_lit3:
	case DW_OP_lit4: case DW_OP_lit5: case DW_OP_lit6: case DW_OP_lit7:
	case DW_OP_lit8: case DW_OP_lit9: case DW_OP_lit10: case DW_OP_lit11:
	case DW_OP_lit12: case DW_OP_lit13: case DW_OP_lit14:
	case DW_OP_lit15: case DW_OP_lit16: case DW_OP_lit17:
	case DW_OP_lit18: case DW_OP_lit19: case DW_OP_lit20:
	case DW_OP_lit21: case DW_OP_lit22: case DW_OP_lit23:
	case DW_OP_lit24: case DW_OP_lit25: case DW_OP_lit26:
	case DW_OP_lit27: case DW_OP_lit28: case DW_OP_lit29:
	case DW_OP_lit30: case DW_OP_lit31:
	  // The number is in the opcode: DW_OP_lit5 pushes 5.
	  result_entry = std::make_shared<dwarf_value>
	    ((ULONGEST) (op - DW_OP_lit0), address_type);
	  break;

	case DW_OP_addr:
	  {
	    ULONGEST addr = in.read_unsigned (m_addr_size);
	    /* A TLS offset is no address of the file.  */
	    if (in.ptr >= op_end || *in.ptr != DW_OP_GNU_push_tls_address)
	      {
		// The file holds link-time addresses; the offset gives the place where the section was
		// loaded.
		addr += text_offset (m_per_objfile);
		result_entry = std::make_shared<dwarf_memory> (arch, addr);
	      }
	    else
	      result_entry = std::make_shared<dwarf_value> (addr,
							    address_type);
	  }
	  break;

	case DW_OP_addrx:
	case DW_OP_GNU_addr_index:
	  {
	    ensure_have_per_cu (m_per_cu, "DW_OP_addrx");
	    uint64_t index = in.uleb ();
	    CORE_ADDR addr = dwarf2_read_addr_index (m_per_cu, m_per_objfile,
						     index);
	    // The address table also holds link-time addresses and needs the same offset.
	    addr += text_offset (m_per_objfile);
	    result_entry = std::make_shared<dwarf_memory> (arch, addr);
	  }
	  break;

	case DW_OP_constx:
	case DW_OP_GNU_const_index:
	  {
	    ensure_have_per_cu (m_per_cu, "DW_OP_constx");
	    uint64_t index = in.uleb ();
	    // From the same table as DW_OP_addrx, but a constant is not relocated and is pushed as a
	    // plain value.
	    ULONGEST value = dwarf2_read_addr_index (m_per_cu, m_per_objfile,
						     index);
	    result_entry = std::make_shared<dwarf_value> (value,
							  address_type);
	  }
	  break;

	case DW_OP_const1u: case DW_OP_const1s: case DW_OP_const2u:
	case DW_OP_const2s: case DW_OP_const4u: case DW_OP_const4s:
	case DW_OP_const8u: case DW_OP_const8s:
	  {
	    /* 1, 2, 4 and 8 bytes, each unsigned then signed.  */
	    int size = 1 << ((op - DW_OP_const1u) / 2);
	    // DW_OP_const2s is the fourth in the list, index 3: 3 / 2 = 1 gives 2 bytes, and the odd
	    // index makes it signed.
	    bool is_signed = ((op - DW_OP_const1u) % 2) != 0;
	    ULONGEST value = is_signed ? (ULONGEST) in.read_signed (size)
				       : in.read_unsigned (size);
	    result_entry = std::make_shared<dwarf_value> (value,
							  address_type);
	  }
	  break;
	case DW_OP_constu:
	  result_entry = std::make_shared<dwarf_value> (in.uleb (),
							address_type);
	  break;
	case DW_OP_consts:
	  result_entry = std::make_shared<dwarf_value> ((ULONGEST) in.sleb (),
							address_type);
	  break;

	case DW_OP_reg0: case DW_OP_reg1: case DW_OP_reg2: case DW_OP_reg3:
	case DW_OP_reg4: case DW_OP_reg5: case DW_OP_reg6: case DW_OP_reg7:
	case DW_OP_reg8: case DW_OP_reg9: case DW_OP_reg10: case DW_OP_reg11:
	case DW_OP_reg12: case DW_OP_reg13: case DW_OP_reg14:
	case DW_OP_reg15: case DW_OP_reg16: case DW_OP_reg17:
	case DW_OP_reg18: case DW_OP_reg19: case DW_OP_reg20:
	case DW_OP_reg21: case DW_OP_reg22: case DW_OP_reg23:
	case DW_OP_reg24: case DW_OP_reg25: case DW_OP_reg26:
	case DW_OP_reg27: case DW_OP_reg28: case DW_OP_reg29:
	case DW_OP_reg30: case DW_OP_reg31:
	  ensure_have_frame (m_frame, "DW_OP_reg");
	  // Only the place is pushed; nothing is read from the register yet.
	  result_entry = std::make_shared<dwarf_register> (arch,
							   op - DW_OP_reg0);
	  /* A register location is read later, in this frame.  */
	  record_thread_and_frame_context ();
	  break;

	case DW_OP_regx:
	  {
	    uint64_t reg = in.uleb ();
	    ensure_have_frame (m_frame, "DW_OP_regx");
	    result_entry = std::make_shared<dwarf_register> (arch, reg);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_implicit_value:
	  {
	    uint64_t len = in.uleb ();
	    // Compared with the bytes that remain, so a huge length cannot overflow a pointer.
	    if ((uint64_t) (op_end - in.ptr) < len)
	      error (_("DW_OP_implicit_value: too few bytes available."));
	    // The block is already laid out as the object is in memory, so it is used from its start;
	    // BFD_ENDIAN_UNKNOWN turns off the big-endian placement.
	    result_entry = std::make_shared<dwarf_implicit>
	      (arch, in.ptr, len, BFD_ENDIAN_UNKNOWN);
	    in.ptr += len;
	  }
	  break;

	case DW_OP_stack_value:
	  {
	    dwarf_value_sp value = pop_value ();
	    // Ends the use of the value as an address: the number is now the object's contents. The
	    // byte order is kept, so a big-endian object smaller than the value takes the last bytes.
	    result_entry = std::make_shared<dwarf_implicit>
	      (arch, value->contents (), value->type ()->length (),
	       type_byte_order (value->type ()));
	  }
	  break;

	case DW_OP_implicit_pointer:
	case DW_OP_GNU_implicit_pointer:
	  {
	    ensure_have_per_cu (m_per_cu, "DW_OP_implicit_pointer");
	    // References to other DIEs have a size set by the unit, which need not be the address
	    // size.
	    sect_offset die_offset
	      = (sect_offset) in.read_unsigned (m_per_cu->ref_addr_size ());
	    int64_t len = in.sleb ();
	    result_entry = std::make_shared<dwarf_implicit_pointer>
	      (arch, m_per_objfile, m_per_cu, m_addr_size, die_offset, len);
	  }
	  break;

	case DW_OP_breg0: case DW_OP_breg1: case DW_OP_breg2:
	case DW_OP_breg3: case DW_OP_breg4: case DW_OP_breg5:
	case DW_OP_breg6: case DW_OP_breg7: case DW_OP_breg8:
	case DW_OP_breg9: case DW_OP_breg10: case DW_OP_breg11:
	case DW_OP_breg12: case DW_OP_breg13: case DW_OP_breg14:
	case DW_OP_breg15: case DW_OP_breg16: case DW_OP_breg17:
	case DW_OP_breg18: case DW_OP_breg19: case DW_OP_breg20:
	case DW_OP_breg21: case DW_OP_breg22: case DW_OP_breg23:
	case DW_OP_breg24: case DW_OP_breg25: case DW_OP_breg26:
	case DW_OP_breg27: case DW_OP_breg28: case DW_OP_breg29:
	case DW_OP_breg30: case DW_OP_breg31:
	  {
	    int64_t offset = in.sleb ();
	    ensure_have_frame (m_frame, "DW_OP_breg");
	    // Unlike DW_OP_reg, this reads the register now and pushes the memory it points to.
	    result_entry = register_address (op - DW_OP_breg0, offset);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_bregx:
	  {
	    uint64_t reg = in.uleb ();
	    int64_t offset = in.sleb ();
	    ensure_have_frame (m_frame, "DW_OP_bregx");
	    result_entry = register_address (reg, offset);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_LLVM_aspace_bregx:
	  {
	    uint64_t reg = in.uleb ();
	    int64_t offset = in.sleb ();
	    ensure_have_frame (m_frame, "DW_OP_LLVM_aspace_bregx");
	    std::shared_ptr<dwarf_memory> memory
	      = register_address (reg, offset);
	    // Takes the offset off again: the register's own value decides the scope of the address.
	    CORE_ADDR base = memory->offset () - offset;

	    dwarf_value_sp space = pop_value ();
	    dwarf_require_integral (space->type ());
	    arch_addr_space_id id
	      = vornarch_dwarf_address_space_to_address_space_id
		  (arch, space->to_long ());
	    memory->set_address_space (id);

	    CORE_ADDR core
	      = vornarch_segment_address_to_core_address (arch, id, base);
	    // An address private to a lane also needs the lane in the context; for others, the thread
	    // is enough. The frame is recorded in both cases, as the register came from it.
	    if (vornarch_address_scope (arch, core) == ADDRESS_SCOPE_LANE)
	      {
		ensure_have_simd_lane ("DW_OP_LLVM_aspace_bregx");
		record_thread_and_simd_lane_context ();
	      }
	    else
	      record_thread_context ();
	    record_frame_context ();
	    result_entry = memory;
	  }
	  break;

	case DW_OP_fbreg:
	  {
	    int64_t offset = in.sleb ();

	    const vorn_byte *datastart;
	    size_t datalen;
	    get_frame_base (&datastart, &datalen);

	    /* The usual frame base, the CFA alone, is taken as its
	       evaluation would give it: every read of a local starts
	       here.  */
	    if (datalen == 1 && datastart[0] == DW_OP_call_frame_cfa)
	      {
		auto memory = std::make_shared<dwarf_memory>
		  (arch, dwarf2_frame_cfa (m_frame), true);
		memory->add_bit_offset (offset * 8);
		result_entry = memory;
		record_thread_and_frame_context ();
		break;
	      }

	    /* Any other is evaluated on a stack of its own.  */
	    std::vector<dwarf_entry_sp> saved_stack = std::move (m_stack);
	    m_stack.clear ();
	    try
	      {
		eval (datastart, datalen);
		dwarf_entry_sp entry = fetch (0);
		// When the frame base is a register, the address is what the register holds, so it is read
		// first. Other entries are turned into a location directly.
		if (auto reg
		    = std::dynamic_pointer_cast<dwarf_register> (entry))
		  entry = reg->deref (m_frame, m_addr_info, address_type);
		auto memory = std::dynamic_pointer_cast<dwarf_memory>
		  (entry->to_location (arch));
		if (memory == nullptr)
		  ill_formed_expression ();
		// Marks locals as stack memory, which the target may read through a different path.
		memory->set_stack (true);
		memory->add_bit_offset (offset * 8);
		result_entry = memory;
	      }
	    catch (...)
	      {
		// The outer expression's entries are put back before the error goes on.
		m_stack = std::move (saved_stack);
		throw;
	      }
	    m_stack = std::move (saved_stack);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_dup:
	  // Cloned, because offset operations change a location in place and would otherwise move both
	  // entries.
	  result_entry = fetch (0)->clone ();
	  break;

	case DW_OP_drop:
	  pop ();
	  break;

	case DW_OP_pick:
	  {
	    // Index 0 is the top, as with DW_OP_dup; an index beyond the stack is an error from fetch.
	    int index = in.read_unsigned (1);
	    result_entry = fetch (index)->clone ();
	  }
	  break;

	case DW_OP_swap:
	  {
	    if (m_stack.size () < 2)
	      error (_("Not enough elements for "
		       "DW_OP_swap.  Need 2, have %zu."),
		     m_stack.size ());
	    std::swap (m_stack[m_stack.size () - 1],
		       m_stack[m_stack.size () - 2]);
	  }
	  break;

	case DW_OP_over:
	  result_entry = fetch (1)->clone ();
	  break;

	case DW_OP_rot:
	  {
	    if (m_stack.size () < 3)
	      error (_("Not enough elements for "
		       "DW_OP_rot.  Need 3, have %zu."),
		     m_stack.size ());
	    size_t n = m_stack.size ();
	    // Moves the top below the next two. With 1, 2, 3 and 3 on top, the stack becomes 3, 1, 2.
	    dwarf_entry_sp top = m_stack[n - 1];
	    m_stack[n - 1] = m_stack[n - 2];
	    m_stack[n - 2] = m_stack[n - 3];
	    m_stack[n - 3] = top;
	  }
	  break;

	case DW_OP_deref:
	case DW_OP_deref_size:
	case DW_OP_deref_type:
	case DW_OP_GNU_deref_type:
	  {
	    // Plain DW_OP_deref has no operand; the other forms begin with a size byte.
	    int addr_size
	      = op == DW_OP_deref ? m_addr_size : (int) in.read_unsigned (1);
	    struct type *type = address_type;
	    if (op == DW_OP_deref_type || op == DW_OP_GNU_deref_type)
	      {
		cu_offset type_die_cu_off = (cu_offset) in.uleb ();
		type = get_base_type (type_die_cu_off);
		// The size byte had to be read to reach the type, but the type's length is the one used.
		addr_size = type->length ();
	      }
	    // A value on the stack is taken as an address here, so a computed number can be
	    // dereferenced directly.
	    dwarf_location_sp location = pop_location ();
	    result_entry = location->deref (m_frame, m_addr_info, type,
					    addr_size);
	  }
	  break;

	case DW_OP_abs:
	case DW_OP_neg:
	case DW_OP_not:
	case DW_OP_plus_uconst:
	  {
	    dwarf_value_sp arg = pop_value ();
	    switch (op)
	      {
	      case DW_OP_abs:
		{
		  // Compared with a zero of the same type, so it works for types other than the generic
		  // one.
		  struct value *zero = value_zero (arg->type (), not_lval);
		  if (value_less (to_vorn (*arg), zero))
		    arg = dwarf_value_negation_op (*arg);
		}
		break;
	      case DW_OP_neg:
		arg = dwarf_value_negation_op (*arg);
		break;
	      case DW_OP_not:
		dwarf_require_integral (arg->type ());
		arg = from_vorn (value_complement (to_vorn (*arg)));
		break;
	      case DW_OP_plus_uconst:
		{
		  dwarf_require_integral (arg->type ());
		  uint64_t reg = in.uleb ();
		  // Added as unsigned numbers, so it wraps without overflow. The result has the generic
		  // type whatever the operand's was.
		  arg = std::make_shared<dwarf_value>
		    ((ULONGEST) arg->to_long () + reg, address_type);
		}
		break;
	      default:
		break;
	      }
	    result_entry = arg;
	  }
	  break;

	case DW_OP_and: case DW_OP_div: case DW_OP_minus: case DW_OP_mod:
	case DW_OP_mul: case DW_OP_or: case DW_OP_plus: case DW_OP_shl:
	case DW_OP_shr: case DW_OP_shra: case DW_OP_xor: case DW_OP_le:
	case DW_OP_ge: case DW_OP_eq: case DW_OP_lt: case DW_OP_gt:
	case DW_OP_ne:
	  {
	    // The second operand is on top: with 10 pushed before 3, DW_OP_minus gives 7.
	    dwarf_value_sp arg2 = pop_value ();
	    dwarf_value_sp arg1 = pop_value ();
	    struct type *type1 = arg1->type ();
	    struct type *type2 = arg2->type ();

	    // Nothing is converted implicitly. Kind, sign and length must agree, though two different
	    // types that agree in these are accepted.
	    if (type1->code () != type2->code ()
		|| type1->is_unsigned () != type2->is_unsigned ()
		|| type1->length () != type2->length ())
	      error (_("Incompatible types on DWARF stack"));

	    dwarf_value_sp result;
	    switch (op)
	      {
	      case DW_OP_and:
		dwarf_require_integral (type1);
		dwarf_require_integral (type2);
		result = dwarf_value_binary_op (*arg1, *arg2,
						BINOP_BITWISE_AND);
		break;
	      case DW_OP_div:
		result = dwarf_value_binary_op (*arg1, *arg2, BINOP_DIV);
		break;
	      case DW_OP_minus:
		result = dwarf_value_binary_op (*arg1, *arg2, BINOP_SUB);
		break;
	      case DW_OP_mod:
		{
		  /* The generic type is signed; the remainder is taken
		     unsigned.  */
		  if (type1 == address_type)
		    {
		      // For a generic -1 of 8 bytes and the divisor 10, this makes the remainder 5; a
		      // signed one would be -1.
		      struct type *utype
			= get_integer_variant (arch, type1, false);
		      arg1 = dwarf_value_cast_op (*arg1, utype);
		      arg2 = dwarf_value_cast_op (*arg2, utype);
		    }
		  result = dwarf_value_binary_op (*arg1, *arg2, BINOP_MOD);
		  if (type1 == address_type)
		    result = dwarf_value_cast_op (*result, type1);
		}
		break;
	      case DW_OP_mul:
		result = dwarf_value_binary_op (*arg1, *arg2, BINOP_MUL);
		break;
	      case DW_OP_or:
		dwarf_require_integral (type1);
		dwarf_require_integral (type2);
		result = dwarf_value_binary_op (*arg1, *arg2,
						BINOP_BITWISE_IOR);
		break;
	      case DW_OP_plus:
		result = dwarf_value_binary_op (*arg1, *arg2, BINOP_ADD);
		break;
	      case DW_OP_shl:
		dwarf_require_integral (type1);
		dwarf_require_integral (type2);
		result = dwarf_value_binary_op (*arg1, *arg2, BINOP_LSH);
		break;
	      case DW_OP_shr:
	      case DW_OP_shra:
		{
		  dwarf_require_integral (type1);
		  dwarf_require_integral (type2);
		  bool want_unsigned = op == DW_OP_shr;
		  // The value layer shifts by the type's sign, so the operand is cast first: zeros come in
		  // for DW_OP_shr and copies of the sign bit for DW_OP_shra. In 4 bytes, -8 shifted by 1
		  // gives 0x7ffffffc or -4.
		  if (type1->is_unsigned () != want_unsigned)
		    arg1 = dwarf_value_cast_op
		      (*arg1, get_integer_variant (arch, type1,
						   !want_unsigned));
		  result = dwarf_value_binary_op (*arg1, *arg2, BINOP_RSH);
		  // The result goes back to the operand's type, so the next operation sees matching types
		  // again.
		  if (result->type () != type1)
		    result = dwarf_value_cast_op (*result, type1);
		}
		break;
	      case DW_OP_xor:
		dwarf_require_integral (type1);
		dwarf_require_integral (type2);
		result = dwarf_value_binary_op (*arg1, *arg2,
						BINOP_BITWISE_XOR);
		break;
	      case DW_OP_le:
		// "Not greater", as only less-than and equality exist. Comparisons push 1 or 0 in the
		// generic type.
		result = std::make_shared<dwarf_value>
		  ((ULONGEST) !dwarf_value_less_op (*arg2, *arg1),
		   address_type);
		break;
	      case DW_OP_ge:
		result = std::make_shared<dwarf_value>
		  ((ULONGEST) !dwarf_value_less_op (*arg1, *arg2),
		   address_type);
		break;
	      case DW_OP_eq:
		result = std::make_shared<dwarf_value>
		  ((ULONGEST) dwarf_value_equal_op (*arg1, *arg2),
		   address_type);
		break;
	      case DW_OP_lt:
		result = std::make_shared<dwarf_value>
		  ((ULONGEST) dwarf_value_less_op (*arg1, *arg2),
		   address_type);
		break;
	      case DW_OP_gt:
		result = std::make_shared<dwarf_value>
		  ((ULONGEST) dwarf_value_less_op (*arg2, *arg1),
		   address_type);
		break;
	      case DW_OP_ne:
		result = std::make_shared<dwarf_value>
		  ((ULONGEST) !dwarf_value_equal_op (*arg1, *arg2),
		   address_type);
		break;
	      default:
		internal_error (_("Can't be reached."));
	      }
	    result_entry = result;
	  }
	  break;

	case DW_OP_call_frame_cfa:
	  {
	    ensure_have_frame (m_frame, "DW_OP_call_frame_cfa");
	    CORE_ADDR cfa = dwarf2_frame_cfa (m_frame);
	    // The CFA is an address in the stack, hence the stack flag.
	    result_entry = std::make_shared<dwarf_memory> (arch, cfa, true);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_GNU_push_tls_address:
	case DW_OP_form_tls_address:
	  {
	    ensure_have_thread ("DW_OP_form_tls_address");
	    dwarf_value_sp value = pop_value ();
	    // The offset from the stack becomes the address of the current thread's copy, so the
	    // result is tied to that thread.
	    CORE_ADDR tls = target_translate_tls_address
	      (m_per_objfile->objfile, (CORE_ADDR) value->to_long ());
	    result_entry = std::make_shared<dwarf_memory> (arch, tls);
	    record_thread_context ();
	  }
	  break;

	case DW_OP_skip:
	case DW_OP_bra:
	  {
	    // Signed, and counted from the position after these two bytes.
	    LONGEST offset = in.read_signed (2);
	    bool take = true;
	    if (op == DW_OP_bra)
	      {
		// The type is checked before the pop. The condition is consumed whether or not the branch
		// is taken.
		dwarf_value_sp value = fetch (0)->to_value (address_type);
		dwarf_require_integral (value->type ());
		pop ();
		take = value->to_long () != 0;
	      }
	    if (take)
	      {
		/* Nothing before the block is read; a jump to or past its
		   end ends the evaluation.  */
		if (offset < op_start - in.ptr)
		  ill_formed_expression ();
		if (offset >= op_end - in.ptr)
		  in.ptr = op_end;
		else
		  in.ptr += offset;
	      }
	  }
	  break;

	case DW_OP_piece:
	  {
	    uint64_t size = in.uleb ();
	    // The operand counts bytes, while pieces are kept in bits.
	    result_entry = add_piece (8 * size, 0);
	  }
	  break;

	case DW_OP_bit_piece:
	  {
	    uint64_t size = in.uleb ();
	    uint64_t offset = in.uleb ();
	    result_entry = add_piece (size, offset);
	  }
	  break;

	case DW_OP_GNU_uninit:
	  {
	    if (in.ptr != op_end)
	      error (_("DWARF-2 expression error: DW_OP_GNU_uninit must always "
		       "be the very last op."));
	    auto location = std::dynamic_pointer_cast<dwarf_location>
	      (fetch (0));
	    if (location == nullptr)
	      ill_formed_expression ();
	    // Changes the entry on top in place; nothing new is pushed.
	    location->set_initialised (false);
	  }
	  break;

	case DW_OP_call2:
	  {
	    cu_offset cu_off = (cu_offset) in.read_unsigned (2);
	    dwarf_call (cu_off);
	  }
	  break;

	case DW_OP_call4:
	  {
	    cu_offset cu_off = (cu_offset) in.read_unsigned (4);
	    dwarf_call (cu_off);
	  }
	  break;

	case DW_OP_GNU_variable_value:
	  {
	    ensure_have_per_cu (m_per_cu, "DW_OP_GNU_variable_value");
	    sect_offset sect_off
	      = (sect_offset) in.read_unsigned (m_per_cu->ref_addr_size ());
	    const char *var_name = nullptr;
	    struct type *die_type
	      = dwarf2_fetch_die_type_sect_off (sect_off, m_per_cu,
						m_per_objfile, &var_name);
	    if (die_type == nullptr)
	      error (_("Bad DW_OP_GNU_variable_value DIE."));
	    // The variable's value becomes a stack number, so only types that are one integer or
	    // address are accepted.
	    enum type_code code = check_typedef (die_type)->code ();
	    if (code != TYPE_CODE_PTR && code != TYPE_CODE_ENUM
		&& code != TYPE_CODE_INT && code != TYPE_CODE_RANGE)
	      error (_("Type of DW_OP_GNU_variable_value DIE must be an "
		       "integer or pointer."));

	    struct value *result = nullptr;
	    // A variable with a name is looked up by it first; without a name or a result, its DIE is
	    // used.
	    if (var_name != nullptr)
	      result = compute_var_value (var_name);
	    if (result == nullptr)
	      {
		frame_info_ptr frame
		  = get_selected_frame (_("No frame selected."));
		result = indirect_synthetic_pointer
		  (sect_off, 0, m_per_cu, m_per_objfile, frame,
		   lookup_pointer_type (die_type), true);
	      }
	    // Brought to the generic type, so that it can be combined with the other stack values.
	    result = value_cast (address_type, result);
	    dwarf_entry_sp entry = vorn_value_to_dwarf_entry (arch, result);
	    if (std::dynamic_pointer_cast<dwarf_undefined> (entry) != nullptr)
	      error_value_optimized_out ();
	    result_entry = entry->to_location (arch)->deref
	      (m_frame, m_addr_info, address_type);
	  }
	  break;

	case DW_OP_entry_value:
	case DW_OP_GNU_entry_value:
	  {
	    uint64_t len = in.uleb ();
	    if ((uint64_t) (op_end - in.ptr) < len)
	      error (_("DW_OP_entry_value: too few bytes available."));
	    const vorn_byte *block = in.ptr;
	    // Steps over the block now, since it is not run here: it only names the parameter.
	    in.ptr += len;

	    union call_site_parameter_u kind_u;
	    // A block that names a register asks for the parameter's value; one that also
	    // dereferences, tried next, asks for the data it points to.
	    kind_u.dwarf_reg = dwarf_block_to_dwarf_reg (block, block + len);
	    if (kind_u.dwarf_reg != -1)
	      {
		push_dwarf_reg_entry_value (CALL_SITE_PARAMETER_DWARF_REG,
					    kind_u, -1);
		// The caller's expression has already left its result on the stack, so RESULT_ENTRY stays
		// null.
		break;
	      }
	    CORE_ADDR deref_size;
	    kind_u.dwarf_reg = dwarf_block_to_dwarf_reg_deref
	      (block, block + len, &deref_size);
	    if (kind_u.dwarf_reg != -1)
	      {
		// All ones means a plain DW_OP_deref, which reads a full address.
		if (deref_size == (CORE_ADDR) -1)
		  deref_size = m_addr_size;
		push_dwarf_reg_entry_value (CALL_SITE_PARAMETER_DWARF_REG,
					    kind_u, deref_size);
		break;
	      }
	    error (_("DWARF-2 expression error: DW_OP_entry_value is "
		     "supported only for single DW_OP_reg* "
		     "or for DW_OP_breg*(0)+DW_OP_deref*"));
	  }
	  break;

	case DW_OP_GNU_parameter_ref:
	  {
	    union call_site_parameter_u kind_u;
	    // Names the parameter by the offset of its DIE and not by a register.
	    kind_u.param_cu_off = (cu_offset) in.read_unsigned (4);
	    push_dwarf_reg_entry_value (CALL_SITE_PARAMETER_PARAM_OFFSET,
					kind_u, -1);
	  }
	  break;

	case DW_OP_const_type:
	case DW_OP_GNU_const_type:
	  {
	    cu_offset type_die_cu_off = (cu_offset) in.uleb ();
	    int n = in.read_unsigned (1);
	    // Checked before the bytes are stepped over, so the position cannot pass the end of the
	    // block.
	    if (op_end - in.ptr < n)
	      ill_formed_expression ();
	    const vorn_byte *data = in.ptr;
	    in.ptr += n;
	    struct type *type = get_base_type (type_die_cu_off);
	    // The value is built by copying the type's length from DATA, so the two sizes have to
	    // agree first.
	    if (type->length () != (ULONGEST) n)
	      error (_("DW_OP_const_type has different sizes for type and "
		       "data"));
	    result_entry = std::make_shared<dwarf_value> (data, type);
	  }
	  break;

	case DW_OP_regval_type:
	case DW_OP_GNU_regval_type:
	  {
	    uint64_t reg = in.uleb ();
	    cu_offset type_die_cu_off = (cu_offset) in.uleb ();
	    ensure_have_frame (m_frame, "DW_OP_regval_type");
	    struct type *type = get_base_type (type_die_cu_off);
	    auto location = std::make_shared<dwarf_register> (arch, reg);
	    // Reads the register now, as TYPE, and pushes the value; no location is left on the stack.
	    result_entry = location->deref (m_frame, m_addr_info, type);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_convert:
	case DW_OP_GNU_convert:
	case DW_OP_reinterpret:
	case DW_OP_GNU_reinterpret:
	  {
	    cu_offset type_die_cu_off = (cu_offset) in.uleb ();
	    // Offset 0 cannot be a type's DIE and stands for the generic type.
	    struct type *type = to_underlying (type_die_cu_off) == 0
				? address_type
				: get_base_type (type_die_cu_off);
	    dwarf_value_sp value = pop_value ();
	    // Convert keeps the number and may change the bytes; reinterpret keeps the bytes and so
	    // needs equal lengths.
	    if (op == DW_OP_convert || op == DW_OP_GNU_convert)
	      value = dwarf_value_cast_op (*value, type);
	    else if (type != value->type ())
	      {
		if (type->length () != value->type ()->length ())
		  error (_("DW_OP_reinterpret has wrong size"));
		value = std::make_shared<dwarf_value> (value->contents (),
						       type);
	      }
	    result_entry = value;
	  }
	  break;

	case DW_OP_push_object_address:
	  if (m_addr_info == nullptr)
	    error (_("Location address is not set."));
	  // The address comes from the running program, so no load offset is added.
	  result_entry = std::make_shared<dwarf_memory> (arch,
							 m_addr_info->addr);
	  break;

	case DW_OP_LLVM_form_aspace_address:
	  {
	    // The address space is on top and the address below it.
	    dwarf_value_sp space = pop_value ();
	    dwarf_require_integral (space->type ());
	    dwarf_value_sp address = pop_value ();
	    arch_addr_space_id id
	      = vornarch_dwarf_address_space_to_address_space_id
		  (arch, space->to_long ());
	    CORE_ADDR segment = address->to_long ();
	    CORE_ADDR core
	      = vornarch_segment_address_to_core_address (arch, id, segment);
	    // Depending on the space, the address may hold for one thread or lane only; this checks
	    // that it is in focus and records it.
	    record_address_scope (core, "DW_OP_LLVM_form_aspace_address");
	    result_entry = std::make_shared<dwarf_memory> (arch, segment,
							   false, id);
	  }
	  break;

	case DW_OP_LLVM_push_lane:
	  ensure_have_simd_lane ("DW_OP_LLVM_push_lane");
	  result_entry = std::make_shared<dwarf_value>
	    ((ULONGEST) inferior_thread ()->current_simd_lane (),
	     address_type);
	  record_thread_and_simd_lane_context ();
	  break;

	case DW_OP_LLVM_offset:
	case DW_OP_LLVM_bit_offset:
	  {
	    dwarf_value_sp value = pop_value ();
	    dwarf_require_integral (value->type ());
	    dwarf_location_sp location = pop_location ();
	    LONGEST bits = value->to_long ();
	    // The location has been popped and is moved in place. A byte count is turned into bits
	    // with wrap-around, while the bit form is used as it is.
	    location->add_bit_offset (op == DW_OP_LLVM_offset ? bytes_to_bits (bits)
							       : bits);
	    result_entry = location;
	  }
	  break;

	case DW_OP_LLVM_offset_constu:
	  {
	    uint64_t offset = in.uleb ();
	    dwarf_location_sp location = pop_location ();
	    location->add_bit_offset (offset * 8);
	    result_entry = location;
	  }
	  break;

	case DW_OP_LLVM_call_frame_entry_reg:
	  {
	    uint64_t reg = in.uleb ();
	    ensure_have_frame (m_frame, "DW_OP_LLVM_call_frame_entry_reg");
	    // The last argument asks for the value on entry, which access_frame looks up in the
	    // caller's frame.
	    result_entry = std::make_shared<dwarf_register> (arch, reg, true);
	    record_thread_and_frame_context ();
	  }
	  break;

	case DW_OP_LLVM_undefined:
	  result_entry = std::make_shared<dwarf_undefined> (arch);
	  break;

	case DW_OP_LLVM_piece_end:
	  {
	    auto composite
	      = std::dynamic_pointer_cast<dwarf_composite> (fetch (0));
	    if (composite == nullptr || composite->is_completed ())
	      ill_formed_expression ();
	    // The composite stays on the stack, now finished: it can be read or sliced, and a later
	    // piece operation starts a new one.
	    composite->set_completed (true);
	  }
	  break;

	case DW_OP_LLVM_extend:
	case DW_OP_LLVM_select_bit_piece:
	  {
	    uint64_t piece_bit_size = in.uleb ();
	    uint64_t pieces_count = in.uleb ();
	    result_entry = op == DW_OP_LLVM_extend
			   ? create_extend_composite (piece_bit_size,
						      pieces_count)
			   : create_select_composite (piece_bit_size,
						      pieces_count);
	  }
	  break;

	case DW_OP_nop:
	  break;

	default:
	  error (_("Unhandled dwarf expression opcode 0x%x"), op);
	}

      // Pushed after the switch, so each operation has taken its operands before the stack limit
      // is tested.
      if (result_entry != nullptr)
	push (std::move (result_entry));
    }

  m_recursion_depth--;
  vorn_assert (m_recursion_depth >= 0);
}

// Turns the top entry into a debugger value without popping it. TYPE is the whole object and
// SUBOBJ_TYPE the part wanted at SUBOBJ_OFFSET; a missing TYPE means the generic one.
struct value *
dwarf_expr_context::fetch_result (struct type *type, struct type *subobj_type,
				  LONGEST subobj_offset, bool as_lval)
{
  if (type == nullptr)
    type = address_type ();
  if (subobj_type == nullptr)
    subobj_type = type;
  type = check_typedef (type);
  subobj_type = check_typedef (subobj_type);

  dwarf_entry_sp entry = fetch (0);
  // As an lvalue, a number on the stack is the address of the object. Otherwise the number is
  // itself the result, and a location that has no address is ill-formed.
  if (as_lval)
    entry = entry->to_location (arch ());
  else
    entry = entry->to_value (address_type ());

  struct value *retval = entry->to_vorn_value (m_frame, type, subobj_type,
					       subobj_offset);

  /* A register value keeps the frame it was read in.  */
  if (frame_id_p (value_context (retval).next_frame_id))
    m_context.next_frame_id = value_context (retval).next_frame_id;
  // Gives the value the thread, lane and frame that the operations recorded, which a computed
  // value uses when its contents are read or written later.
  value_context (retval) = m_context;
  return retval;
}

// Sets the surroundings first, since operations check them, then fills the stack, runs the block
// and converts the result.
struct value *
dwarf_expr_context::evaluate (const vorn_byte *addr, size_t len, bool as_lval,
			      dwarf2_per_cu_data *per_cu,
			      frame_info_ptr frame,
			      std::vector<struct value *> *init_values,
			      const property_addr_info *addr_info,
			      struct type *type, struct type *subobj_type,
			      LONGEST subobj_offset)
{
  m_per_cu = per_cu;
  m_frame = frame;
  m_addr_info = addr_info;

  // Pushed in order, so the last initial value ends up on top.
  if (init_values != nullptr)
    for (struct value *val : *init_values)
      push (vorn_value_to_dwarf_entry (arch (), val));

  eval (addr, len);
  return fetch_result (type, subobj_type, subobj_offset, as_lval);
}

// Uses a new context for each evaluation, so no stack, counts or recorded thread carry over. A
// computed result holds its own copy of the location and outlives the context.
struct value *
dwarf2_evaluate (const vorn_byte *addr, size_t len, bool as_lval,
		 dwarf2_per_objfile *per_objfile, dwarf2_per_cu_data *per_cu,
		 frame_info_ptr frame, int addr_size,
		 std::vector<struct value *> *init_values,
		 const property_addr_info *addr_info, struct type *type,
		 struct type *subobj_type, LONGEST subobj_offset)
{
  dwarf_expr_context ctx (per_objfile, addr_size);
  return ctx.evaluate (addr, len, as_lval, per_cu, frame, init_values,
		       addr_info, type, subobj_type, subobj_offset);
}
