/* The device-library helpers that the execution tests call, written for the
 * host so that the interpreter can run kernels that use them.  Each follows
 * the PTX definition of its instruction, with the argument order of the
 * translator's call sites. */
#include <stdbool.h>
#include <stdint.h>

/* ---- bit fields ---- */

static uint64_t BitFieldExtract(uint64_t a, uint32_t pos, uint32_t len, bool is_signed, uint32_t width) {
  /* Only the low byte of pos and len counts, which keeps the sums below small. The exception is
     pos and len both 0, where pos + len - 1 wraps to 0xffffffff and is clamped. */
  pos &= 0xff;
  len &= 0xff;
  /* The clamp keeps the shift inside the operand: pos 28 with len 8 at width 32 takes the sign
     from bit 31, not 35. */
  uint32_t msb = pos + len - 1 > width - 1 ? width - 1 : pos + len - 1;
  uint64_t sign = (!is_signed || len == 0) ? 0 : (a >> msb) & 1;
  uint64_t d = 0;
  for (uint32_t k = 0; k < width; ++k) {
    /* Result bits past the field or past the top of the operand take the sign bit, or 0 when
       unsigned. With a = 0xf0, pos 4 and len 4, the signed 32-bit result is 0xffffffff and the
       unsigned one 0xf. */
    uint64_t bit = (k < len && pos + k <= width - 1) ? (a >> (pos + k)) & 1 : sign;
    d |= bit << k;
  }
  return d;
}

uint32_t __qxd_bfe_b32(uint32_t a, uint32_t pos, uint32_t len, bool is_signed) {
  return (uint32_t)BitFieldExtract(a, pos, len, is_signed, 32);
}

uint64_t __qxd_bfe_b64(uint64_t a, uint32_t pos, uint32_t len, bool is_signed) {
  return BitFieldExtract(a, pos, len, is_signed, 64);
}

static uint64_t BitFieldInsert(uint64_t a, uint64_t b, uint32_t pos, uint32_t len, uint32_t width) {
  pos &= 0xff;
  len &= 0xff;
  uint64_t f = b;
  /* Field bits that would land at or above width are dropped, so len 0 or pos >= width returns b
     unchanged. With a = 5, b = 0xff, pos 4 and len 4, the result is 0x5f. */
  for (uint32_t k = 0; k < len && pos + k < width; ++k) {
    f &= ~(1ull << (pos + k));
    f |= ((a >> k) & 1) << (pos + k);
  }
  return f;
}

uint32_t __qxd_bfi_b32(uint32_t a, uint32_t b, uint32_t pos, uint32_t len) {
  return (uint32_t)BitFieldInsert(a, b, pos, len, 32);
}

/* Narrowing pos and len loses nothing, since BitFieldInsert reads only their low byte. */
uint64_t __qxd_bfi_b64(uint64_t a, uint64_t b, uint64_t pos, uint64_t len) {
  return BitFieldInsert(a, b, (uint32_t)pos, (uint32_t)len, 64);
}

/* The value of a signed instruction arrives complemented when negative, so
 * its most significant set bit is the most significant non-sign bit. */
static uint32_t FindMostSignificant(uint64_t v, bool shiftamt, uint32_t width) {
  /* Zero has to return here, because the scan below stops only at a set bit. */
  if (v == 0) return 0xffffffffu;
  uint32_t position = width - 1;
  while (((v >> position) & 1) == 0) --position;
  /* With shiftamt the result is the left shift that brings the found bit to the top: v = 0x10 at
     width 32 gives 27 instead of 4. */
  return shiftamt ? width - 1 - position : position;
}

uint32_t __qxd_bfind_b32(uint32_t v, bool is_signed, bool shiftamt) {
  (void)is_signed;
  return FindMostSignificant(v, shiftamt, 32);
}

uint32_t __qxd_bfind_b64(uint64_t v, bool is_signed, bool shiftamt) {
  (void)is_signed;
  return FindMostSignificant(v, shiftamt, 64);
}

static uint32_t FindNthSet(uint32_t mask, int32_t base, int32_t offset) {
  if (offset == 0) return base >= 0 && base < 32 && ((mask >> base) & 1) ? (uint32_t)base : 0xffffffffu;
  /* The number of set bits to pass over before the answer; the bit at base itself takes part. With
     mask 0xa, base 0 and offset 2, count starts at 1, bit 1 uses it up and 3 is returned. */
  int32_t count = (offset > 0 ? offset : -offset) - 1;
  int32_t step = offset > 0 ? 1 : -1;
  for (int32_t pos = base; pos >= 0 && pos < 32; pos += step) {
    if ((mask >> pos) & 1) {
      if (count == 0) return (uint32_t)pos;
      --count;
    }
  }
  return 0xffffffffu;
}

uint32_t __qxd_fns_b32(uint32_t mask, uint32_t base, int32_t offset) {
  return FindNthSet(mask, (int32_t)base, offset);
}

uint32_t __qxd_fns_s32(uint32_t mask, int32_t base, int32_t offset) { return FindNthSet(mask, base, offset); }

/* ---- byte permute ---- */

static uint32_t Byte(uint32_t a, uint32_t b, uint32_t index) {
  uint64_t pair = ((uint64_t)b << 32) | a;
  return (uint32_t)(pair >> (8 * (index & 7))) & 0xff;
}

uint32_t __qxd_prmt(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t d = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    /* The low three bits of a selector pick a byte, 0 to 3 from a and 4 to 7 from b; the fourth
       replaces that byte with eight copies of its top bit. */
    uint32_t selector = (c >> (4 * k)) & 0xf;
    uint32_t value = Byte(a, b, selector);
    if (selector & 8) value = (value & 0x80) ? 0xff : 0;
    d |= value << (8 * k);
  }
  return d;
}

/* The byte index of result byte k for each mode and selector s. */
#define QXD_PRMT_MODE(suffix, index)                                \
  uint32_t __qxd_prmt_##suffix(uint32_t a, uint32_t b, uint32_t c) { \
    uint32_t d = 0;                                                 \
    for (uint32_t k = 0; k < 4; ++k) {                              \
      uint32_t s = c & 3;                                           \
      d |= Byte(a, b, (index)) << (8 * k);                          \
    }                                                               \
    return d;                                                       \
  }

/* Byte masks the index with 7, so s - k may wrap below zero: s = 0 and k = 1 reads byte 7, the top
   of b. For f4e, s = 1 reads bytes 1, 2, 3 and 4, the last from b. */
QXD_PRMT_MODE(f4e, s + k)
QXD_PRMT_MODE(b4e, s - k)
QXD_PRMT_MODE(rc8, s)
QXD_PRMT_MODE(ecl, k > s ? k : s)
QXD_PRMT_MODE(ecr, k < s ? k : s)
QXD_PRMT_MODE(rc16, 2 * (s & 1) + (k & 1))

/* ---- dot products ---- */

static int64_t Part(uint32_t word, uint32_t index, uint32_t bits, bool is_signed) {
  uint32_t value = (word >> (bits * index)) & ((1u << bits) - 1);
  /* Subtracting 2^bits makes the field negative when its top bit is set: 0xff with bits 8 becomes
     -1. */
  if (is_signed && (value >> (bits - 1))) return (int64_t)value - (1ll << bits);
  return value;
}

static uint32_t Dp4a(uint32_t a, uint32_t b, uint32_t c, bool a_signed, bool b_signed) {
  /* The sum is kept in 64 bits and cut to 32 on return, so it wraps rather than saturates, and the
     signedness of c does not affect the result. */
  int64_t sum = (int32_t)c;
  for (uint32_t k = 0; k < 4; ++k) sum += Part(a, k, 8, a_signed) * Part(b, k, 8, b_signed);
  return (uint32_t)sum;
}

static uint32_t Dp2a(uint32_t a, uint32_t b, uint32_t c, bool lo, bool a_signed, bool b_signed) {
  int64_t sum = (int32_t)c;
  /* lo chooses which two bytes of b are used; both halves of a are used either way. */
  uint32_t first = lo ? 0 : 2;
  for (uint32_t k = 0; k < 2; ++k) sum += Part(a, k, 16, a_signed) * Part(b, first + k, 8, b_signed);
  return (uint32_t)sum;
}

#define QXD_DOT(a_name, b_name, a_signed, b_signed)                                                  \
  uint32_t __qxd_dp4a_##a_name##_##b_name(uint32_t a, uint32_t b, uint32_t c) {                      \
    return Dp4a(a, b, c, a_signed, b_signed);                                                        \
  }                                                                                                  \
  uint32_t __qxd_dp2a_##a_name##_##b_name(uint32_t a, uint32_t b, uint32_t c, bool lo) {             \
    return Dp2a(a, b, c, lo, a_signed, b_signed);                                                    \
  }

QXD_DOT(u32, u32, false, false)
QXD_DOT(u32, s32, false, true)
QXD_DOT(s32, u32, true, false)
QXD_DOT(s32, s32, true, true)

/* ---- lop3 ---- */

static uint32_t Lop3(uint32_t a, uint32_t b, uint32_t c, uint32_t table) {
  uint32_t d = 0;
  for (uint32_t k = 0; k < 8; ++k) {
    if (!((table >> k) & 1)) continue;
    /* Bit k of table is the result for a, b and c equal to bits 2, 1 and 0 of k. Each set bit adds
       the positions with that combination: table 0x80 leaves only k = 7, which is a & b & c. */
    uint32_t x = (k & 4) ? a : ~a;
    uint32_t y = (k & 2) ? b : ~b;
    uint32_t z = (k & 1) ? c : ~c;
    d |= x & y & z;
  }
  return d;
}

/* The suffix only forms the function name; the table argument decides the operation. */
#define QXD_LOP3(t) \
  uint32_t __qxd_lop3_b32_##t(uint32_t a, uint32_t b, uint32_t c, uint32_t table) { return Lop3(a, b, c, table); }

QXD_LOP3(0)
QXD_LOP3(1)
QXD_LOP3(128)
QXD_LOP3(150)
QXD_LOP3(232)
QXD_LOP3(240)
QXD_LOP3(254)
