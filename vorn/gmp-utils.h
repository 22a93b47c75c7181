// Big integers and rationals over GMP: reading and writing them as target
// bytes, rounding, fixed-point scaling and their text.
#pragma once

#include <climits>
#include <gmp.h>
#include <string>

#include "vorn/defs.h"
#include "vornsupport/array-view.h"

/* GMP's formatted printing into a new string ("%Zd" for a vorn_mpz,
   "%Qd" for a vorn_mpq).  */
extern std::string gmp_string_printf (const char *fmt, ...);

struct vorn_mpq;

/* An arbitrary-precision integer.  */
struct vorn_mpz
{
  mpz_t val;

  vorn_mpz () { mpz_init (val); }
  explicit vorn_mpz (const mpz_t from_val)
  {
    mpz_init (val);
    mpz_set (val, from_val);
  }
  vorn_mpz (const vorn_mpz &from) : vorn_mpz (from.val) {}
  vorn_mpz (vorn_mpz &&from) noexcept
  {
    mpz_init (val);
    mpz_swap (val, from.val);
  }

  template<typename T,
	   typename = std::enable_if_t<std::is_integral<T>::value>>
  vorn_mpz (T src)
  {
    mpz_init (val);
    set (src);
  }

  vorn_mpz &operator= (const vorn_mpz &from)
  {
    mpz_set (val, from.val);
    return *this;
  }
  vorn_mpz &operator= (vorn_mpz &&from) noexcept
  {
    mpz_swap (val, from.val);
    return *this;
  }

  template<typename T,
	   typename = std::enable_if_t<std::is_integral<T>::value>>
  vorn_mpz &operator= (T src)
  {
    set (src);
    return *this;
  }

  ~vorn_mpz () { mpz_clear (val); }

  /* The value as a host integer of type T (it must fit).  */
  template<typename T> T as_integer () const;

  /* Set from the bytes of BUF, one word in BYTE_ORDER; negative when not
     UNSIGNED_P and the top bit is set.  */
  void read (vorn::array_view<const vorn_byte> buf, enum bfd_endian byte_order,
	     bool unsigned_p);

  /* Store into the whole of BUF in BYTE_ORDER; an error when the value
     does not fit.  */
  void write (vorn::array_view<vorn_byte> buf, enum bfd_endian byte_order,
	      bool unsigned_p) const;

  std::string str () const { return gmp_string_printf ("%Zd", val); }

  void negate () { mpz_neg (val, val); }

  vorn_mpz &operator*= (long other)
  {
    mpz_mul_si (val, val, other);
    return *this;
  }
  vorn_mpz &operator+= (unsigned long other)
  {
    mpz_add_ui (val, val, other);
    return *this;
  }
  vorn_mpz &operator-= (unsigned long other)
  {
    mpz_sub_ui (val, val, other);
    return *this;
  }
  vorn_mpz &operator<<= (unsigned long nbits)
  {
    mpz_mul_2exp (val, val, nbits);
    return *this;
  }

  bool operator== (const vorn_mpz &other) const
  {
    return mpz_cmp (val, other.val) == 0;
  }
  bool operator< (const vorn_mpz &other) const
  {
    return mpz_cmp (val, other.val) < 0;
  }
  bool operator== (long other) const { return mpz_cmp_si (val, other) == 0; }
  bool operator> (long other) const { return mpz_cmp_si (val, other) > 0; }
  bool operator< (long other) const { return mpz_cmp_si (val, other) < 0; }

private:
  template<typename T> void set (T src);

  /* Store into BUF with ENDIAN (-1 least significant byte first, 1 most
     significant first).  */
  void safe_export (vorn::array_view<vorn_byte> buf, int endian,
		    bool unsigned_p) const;
};

/* An arbitrary-precision rational, kept canonical.  */
struct vorn_mpq
{
  mpq_t val;

  vorn_mpq () { mpq_init (val); }
  explicit vorn_mpq (const mpq_t from_val)
  {
    mpq_init (val);
    mpq_set (val, from_val);
  }
  vorn_mpq (const vorn_mpq &from) : vorn_mpq (from.val) {}
  vorn_mpq (vorn_mpq &&from) noexcept
  {
    mpq_init (val);
    mpq_swap (val, from.val);
  }
  vorn_mpq (const vorn_mpz &num, const vorn_mpz &denom)
  {
    mpq_init (val);
    mpz_set (mpq_numref (val), num.val);
    mpz_set (mpq_denref (val), denom.val);
    mpq_canonicalize (val);
  }

  vorn_mpq &operator= (const vorn_mpq &from)
  {
    mpq_set (val, from.val);
    return *this;
  }
  vorn_mpq &operator= (vorn_mpq &&from) noexcept
  {
    mpq_swap (val, from.val);
    return *this;
  }
  vorn_mpq &operator= (const vorn_mpz &from)
  {
    mpq_set_z (val, from.val);
    return *this;
  }

  ~vorn_mpq () { mpq_clear (val); }

  std::string str () const { return gmp_string_printf ("%Qd", val); }

  /* The nearest integer, halves rounded away from zero.  */
  vorn_mpz get_rounded () const;

  /* The numerator truncated towards zero by the denominator.  */
  vorn_mpz as_integer () const
  {
    vorn_mpz result;
    mpz_tdiv_q (result.val, mpq_numref (val), mpq_denref (val));
    return result;
  }

  double as_double () const { return mpq_get_d (val); }

  /* Set from the integer stored in BUF times SCALING_FACTOR.  */
  void read_fixed_point (vorn::array_view<const vorn_byte> buf,
			 enum bfd_endian byte_order, bool unsigned_p,
			 const vorn_mpq &scaling_factor);

  /* Store this value divided by SCALING_FACTOR, rounded, into BUF.  */
  void write_fixed_point (vorn::array_view<vorn_byte> buf,
			  enum bfd_endian byte_order, bool unsigned_p,
			  const vorn_mpq &scaling_factor) const;

  bool operator== (const vorn_mpq &other) const
  {
    return mpq_equal (val, other.val) != 0;
  }
};

template<typename T>
void
vorn_mpz::set (T src)
{
  /* Through the unsigned 64-bit magnitude, so every host integer fits.  */
  bool negative = std::is_signed<T>::value && src < 0;
  ULONGEST magnitude = (negative ? -(ULONGEST) (LONGEST) src
			: (ULONGEST) src);
  mpz_import (val, 1, 1, sizeof (magnitude), 0, 0, &magnitude);
  if (negative)
    mpz_neg (val, val);
}

template<typename T>
T
vorn_mpz::as_integer () const
{
  T result;
  this->safe_export ({(vorn_byte *) &result, sizeof (result)}, -1 /* lsb */,
		     std::is_unsigned<T>::value);
  return result;
}

/* Install the debugger's allocation functions into GMP.  */
extern void init_gmp_allocation ();
