// The x86 XSAVE feature mask and the description types that the 32- and
// 64-bit builders share.

#include "vorn/defs.h"
#include "vorn/arch/x86-features.h"

#include "vorn/target-descriptions.h"

// Reduces an XSAVE feature mask to a consistent one and defines the register types that the 32-
// and 64-bit builders refer to by name. The builders add a block when any bit of its mask is set,
// so a mask should be sanitized before it reaches them. The type functions fill in one feature and
// must run before the registers that use their types are created. The pkeys function instead makes
// a whole feature and returns the next free register number.
uint64_t
x86_sanitize_xcr0 (uint64_t xcr0)
{
  // Unknown bits go first, so a mask made up of nothing else counts as empty and returns 0 without
  // gaining the x87 bit.
  xcr0 &= X86_XSTATE_ALL_MASK;
  if (xcr0 == 0)
    return 0;

  /* The processor keeps the x87 bit set whatever else it enables.  */
  xcr0 |= X86_XSTATE_X87;
  // AVX extends the SSE registers and AVX-512 extends the AVX ones, so a missing lower level
  // removes those above it. For example, 0x5 (x87 and AVX without SSE) becomes 0x1.
  if ((xcr0 & X86_XSTATE_SSE) == 0)
    xcr0 &= ~(X86_XSTATE_AVX | X86_XSTATE_AVX512);
  if ((xcr0 & X86_XSTATE_AVX) == 0)
    xcr0 &= ~X86_XSTATE_AVX512;
  // AVX-512 and MPX each span several bits. A partial set is dropped whole, since the builders
  // can't describe half a block.
  if ((xcr0 & X86_XSTATE_AVX512) != X86_XSTATE_AVX512)
    xcr0 &= ~X86_XSTATE_AVX512;
  if ((xcr0 & X86_XSTATE_MPX) != X86_XSTATE_MPX)
    xcr0 &= ~X86_XSTATE_MPX;
  return xcr0;
}

void
x86_create_eflags_type (tdesc_feature *feature)
{
  tdesc_type_with_fields *type = tdesc_create_flags (feature, "i386_eflags",
						     4);
  static const struct { int bit; const char *name; } flags[] = {
    { 0, "CF" }, { 1, "" }, { 2, "PF" }, { 4, "AF" }, { 6, "ZF" },
    { 7, "SF" }, { 8, "TF" }, { 9, "IF" }, { 10, "DF" }, { 11, "OF" },
    { 14, "NT" }, { 16, "RF" }, { 17, "VM" }, { 18, "AC" }, { 19, "VIF" },
    { 20, "VIP" }, { 21, "ID" },
  };
  for (const auto &f : flags)
    tdesc_add_flag (type, f.bit, f.name);
}

void
x86_create_vec128_types (tdesc_feature *feature)
{
  // In each row the count times the element size is 128 bits, such as 8 x 16 or 2 x 64. A new row
  // must keep to that.
  static const struct
  {
    const char *name;
    const char *element;
    int count;
    const char *field;
  } vectors[] = {
    { "v8bf16", "bfloat16", 8, "v8_bfloat16" },
    { "v8h", "ieee_half", 8, "v8_half" },
    { "v4f", "ieee_single", 4, "v4_float" },
    { "v2d", "ieee_double", 2, "v2_double" },
    { "v16i8", "int8", 16, "v16_int8" },
    { "v8i16", "int16", 8, "v8_int16" },
    { "v4i32", "int32", 4, "v4_int32" },
    { "v2i64", "int64", 2, "v2_int64" },
  };
  for (const auto &v : vectors)
    tdesc_create_vector (feature, v.name,
			 tdesc_named_type (feature, v.element), v.count);

  // The union looks up the vectors by name, so it comes after the loop that creates them.
  tdesc_type_with_fields *vec128 = tdesc_create_union (feature, "vec128");
  for (const auto &v : vectors)
    tdesc_add_field (vec128, v.field, tdesc_named_type (feature, v.name));
  tdesc_add_field (vec128, "uint128", tdesc_named_type (feature, "uint128"));
}

void
x86_create_mxcsr_type (tdesc_feature *feature)
{
  tdesc_type_with_fields *type = tdesc_create_flags (feature, "i386_mxcsr",
						     4);
  // Bits 13 and 14, the two-bit rounding control of MXCSR, are not single flags and have no row.
  static const struct { int bit; const char *name; } flags[] = {
    { 0, "IE" }, { 1, "DE" }, { 2, "ZE" }, { 3, "OE" }, { 4, "UE" },
    { 5, "PE" }, { 6, "DAZ" }, { 7, "IM" }, { 8, "DM" }, { 9, "ZM" },
    { 10, "OM" }, { 11, "UM" }, { 12, "PM" }, { 15, "FZ" },
  };
  for (const auto &f : flags)
    tdesc_add_flag (type, f.bit, f.name);
}

void
x86_create_mpx_types (tdesc_feature *feature, int bits)
{
  tdesc_type_with_fields *br128 = tdesc_create_struct (feature, "br128");
  tdesc_add_field (br128, "lbound", tdesc_named_type (feature, "uint64"));
  tdesc_add_field (br128, "ubound_raw", tdesc_named_type (feature, "uint64"));

  tdesc_type_with_fields *bndstatus = tdesc_create_struct (feature,
							   "_bndstatus");
  // The struct is 8 bytes for either value of BITS, to match the 64-bit register. With 32, bde
  // covers bits 2 to 31; with 64, bits 2 to 63.
  tdesc_set_struct_size (bndstatus, 8);
  tdesc_add_bitfield (bndstatus, "bde", 2, bits - 1);
  tdesc_add_bitfield (bndstatus, "error", 0, 1);

  tdesc_type_with_fields *status = tdesc_create_union (feature, "status");
  tdesc_add_field (status, "raw", tdesc_named_type (feature, "data_ptr"));
  tdesc_add_field (status, "status", tdesc_named_type (feature, "_bndstatus"));

  tdesc_type_with_fields *bndcfgu = tdesc_create_struct (feature, "_bndcfgu");
  tdesc_set_struct_size (bndcfgu, 8);
  // The fields fill bits 0 to BITS - 1 without a gap: base starts at bit 12, above the 4 KiB page
  // offset.
  tdesc_add_bitfield (bndcfgu, "base", 12, bits - 1);
  tdesc_add_bitfield (bndcfgu, "reserved", 2, 11);
  tdesc_add_bitfield (bndcfgu, "preserved", 1, 1);
  tdesc_add_bitfield (bndcfgu, "enabled", 0, 0);

  tdesc_type_with_fields *cfgu = tdesc_create_union (feature, "cfgu");
  tdesc_add_field (cfgu, "raw", tdesc_named_type (feature, "data_ptr"));
  tdesc_add_field (cfgu, "config", tdesc_named_type (feature, "_bndcfgu"));
}

int
x86_create_feature_pkeys (target_desc *tdesc, int regnum)
{
  tdesc_feature *feature = tdesc_create_feature (tdesc,
						 "org.tolv.vorn.i386.pkeys");
  tdesc_create_reg (feature, "pkru", regnum++, 1, nullptr, 32, "uint32");
  return regnum;
}
