// Big integers and rationals: target bytes in both byte orders, rounding,
// fixed-point scaling and GMP's formatted text.

#include "vorn/defs.h"
#include "vorn/gmp-utils.h"

std::string
gmp_string_printf (const char *fmt, ...)
{
  va_list vp;

  va_start (vp, fmt);
  int size = gmp_vsnprintf (NULL, 0, fmt, vp);
  va_end (vp);

  std::string str (size, '\0');

  va_start (vp, fmt);
  gmp_vsprintf (&str[0], fmt, vp);
  va_end (vp);

  return str;
}

void
vorn_mpz::read (vorn::array_view<const vorn_byte> buf,
		enum bfd_endian byte_order, bool unsigned_p)
{
  /* One word of the buffer's size, its bytes in BYTE_ORDER.  */
  mpz_import (val, 1, 1, buf.size (),
	      byte_order == BFD_ENDIAN_BIG ? 1 : -1, 0, buf.data ());

  if (!unsigned_p && !buf.empty ())
    {
      /* Two's complement: values of 2^(8n - 1) and above are negative.  */
      vorn_mpz max_signed;
      mpz_ui_pow_ui (max_signed.val, 2, buf.size () * CHAR_BIT - 1);
      if (mpz_cmp (val, max_signed.val) >= 0)
	{
	  mpz_t modulus;
	  mpz_init (modulus);
	  mpz_ui_pow_ui (modulus, 2, buf.size () * CHAR_BIT);
	  mpz_sub (val, val, modulus);
	  mpz_clear (modulus);
	}
    }
}

void
vorn_mpz::write (vorn::array_view<vorn_byte> buf, enum bfd_endian byte_order,
		 bool unsigned_p) const
{
  this->safe_export (buf, byte_order == BFD_ENDIAN_BIG ? 1 : -1, unsigned_p);
}

void
vorn_mpz::safe_export (vorn::array_view<vorn_byte> buf, int endian,
		       bool unsigned_p) const
{
  vorn_assert (buf.size () > 0);

  if (mpz_sgn (val) == 0)
    {
      /* mpz_export writes no word at all for zero.  */
      memset (buf.data (), 0, buf.size ());
      return;
    }

  size_t nbits = buf.size () * CHAR_BIT;
  vorn_mpz lo, hi;
  if (unsigned_p)
    {
      mpz_ui_pow_ui (hi.val, 2, nbits);
      mpz_sub_ui (hi.val, hi.val, 1);
    }
  else
    {
      mpz_ui_pow_ui (lo.val, 2, nbits - 1);
      mpz_neg (lo.val, lo.val);
      mpz_ui_pow_ui (hi.val, 2, nbits - 1);
      mpz_sub_ui (hi.val, hi.val, 1);
    }

  if (mpz_cmp (val, lo.val) < 0 || mpz_cmp (val, hi.val) > 0)
    error (_("Cannot export value %s as %zu-bits %s integer"
	     " (must be between %s and %s)"),
	   this->str ().c_str (), nbits,
	   unsigned_p ? _("unsigned") : _("signed"),
	   lo.str ().c_str (), hi.str ().c_str ());

  vorn_mpz exported_val (val);
  if (mpz_sgn (val) < 0)
    {
      /* Two's complement of the buffer's width.  */
      vorn_mpz modulus;
      mpz_ui_pow_ui (modulus.val, 2, nbits);
      mpz_add (exported_val.val, exported_val.val, modulus.val);
    }

  /* A fresh buffer, so the caller's stays untouched on any failure.  */
  std::vector<vorn_byte> word (buf.size ());
  size_t word_countp;
  mpz_export (word.data (), &word_countp, 1, buf.size (), endian, 0,
	      exported_val.val);
  vorn_assert (word_countp == 1);
  memcpy (buf.data (), word.data (), buf.size ());
}

vorn_mpz
vorn_mpq::get_rounded () const
{
  vorn_mpq abs_val (val);
  mpq_abs (abs_val.val, abs_val.val);

  vorn_mpz quotient, remainder;
  mpz_fdiv_qr (quotient.val, remainder.val,
	       mpq_numref (abs_val.val), mpq_denref (abs_val.val));

  /* Halves go away from zero: round up when 2r >= d.  */
  mpz_mul_ui (remainder.val, remainder.val, 2);
  if (mpz_cmp (remainder.val, mpq_denref (abs_val.val)) >= 0)
    mpz_add_ui (quotient.val, quotient.val, 1);

  if (mpq_sgn (val) < 0)
    mpz_neg (quotient.val, quotient.val);

  return quotient;
}

void
vorn_mpq::read_fixed_point (vorn::array_view<const vorn_byte> buf,
			    enum bfd_endian byte_order, bool unsigned_p,
			    const vorn_mpq &scaling_factor)
{
  vorn_mpz vz;
  vz.read (buf, byte_order, unsigned_p);

  mpq_set_z (val, vz.val);
  mpq_mul (val, val, scaling_factor.val);
}

void
vorn_mpq::write_fixed_point (vorn::array_view<vorn_byte> buf,
			     enum bfd_endian byte_order, bool unsigned_p,
			     const vorn_mpq &scaling_factor) const
{
  vorn_mpq unscaled (val);
  mpq_div (unscaled.val, unscaled.val, scaling_factor.val);

  vorn_mpz unscaled_z = unscaled.get_rounded ();
  unscaled_z.write (buf, byte_order, unsigned_p);
}

/* GMP's allocation functions over the debugger's, so that running out of
   memory inside GMP is reported like everywhere else.  */

static void *
xmalloc_for_gmp (size_t size)
{
  return xmalloc (size);
}

static void *
xrealloc_for_gmp (void *ptr, size_t old_size, size_t new_size)
{
  return xrealloc (ptr, new_size);
}

static void
xfree_for_gmp (void *ptr, size_t size)
{
  xfree (ptr);
}

void
init_gmp_allocation ()
{
  mp_set_memory_functions (xmalloc_for_gmp, xrealloc_for_gmp, xfree_for_gmp);
}

void _initialize_gmp_utils ();
void
_initialize_gmp_utils ()
{
  init_gmp_allocation ();
}
