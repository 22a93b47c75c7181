// One attribute of a DIE: its name, form and value, with predicates on
// the form and typed accessors that check them.
#pragma once

#include "vorn/defs.h"
#include "vorn/dwarf2/types.h"

/* A block of bytes inside a section.  */
struct dwarf_block
{
  size_t size;
  /* Valid for SIZE bytes; not NUL-terminated.  */
  const vorn_byte *data;
};

struct attribute
{
  bool form_is_string () const;
  bool form_is_block () const;
  bool form_is_section_offset () const;
  bool form_is_constant () const;
  bool form_is_unsigned () const;
  bool form_is_signed () const;
  bool form_is_ref () const;
  bool form_requires_reprocessing () const;

  CORE_ADDR as_address () const
  {
    vorn_assert (!requires_reprocessing);
    return u.addr;
  }

  /* The string of a string form (may be null), else null.  */
  const char *as_string () const;

  struct dwarf_block *as_block () const
  {
    vorn_assert (form_is_block ());
    return u.blk;
  }

  ULONGEST as_unsigned () const
  {
    vorn_assert (form_is_unsigned ());
    vorn_assert (!requires_reprocessing);
    return u.unsnd;
  }

  LONGEST as_signed () const
  {
    vorn_assert (form_is_signed ());
    return u.snd;
  }

  ULONGEST as_signature () const
  {
    vorn_assert (form == DW_FORM_ref_sig8_value);
    return u.signature;
  }

  /* Whether the value is an unsigned or a non-negative signed one.  */
  bool is_nonnegative () const
  {
    if (form_is_unsigned ())
      return true;
    if (form_is_signed ())
      return u.snd >= 0;
    return false;
  }

  ULONGEST as_nonnegative () const
  {
    vorn_assert (is_nonnegative ());
    if (form_is_unsigned ())
      return u.unsnd;
    return (ULONGEST) u.snd;
  }

  /* The value of a constant form (data forms not sign-extended); DEF_VAL
     with a complaint for other forms.  */
  LONGEST constant_value (int def_val) const;

  bool as_boolean () const;

  /* DW_AT_defaulted and DW_AT_virtuality values, 0 when unknown.  */
  int defaulted () const;
  int as_virtuality () const;

  /* The section offset of a reference form; 0 with a complaint for other
     forms.  */
  sect_offset get_ref_die_offset () const;

  void set_address (CORE_ADDR addr);
  void set_string_noncanonical (const char *str);
  void set_string_canonical (const char *str);
  void set_block (struct dwarf_block *blk) { u.blk = blk; }
  void set_signed (LONGEST snd);
  void set_signature (ULONGEST signature);
  void set_unsigned (ULONGEST unsnd);
  void set_unsigned_reprocess (ULONGEST unsnd);

  /* The index held by a form that requires reprocessing.  */
  ULONGEST as_nonstring_reprocess () const
  {
    vorn_assert (requires_reprocessing);
    return u.unsnd;
  }

  /* DW_FORM_ref_sig8, spelled here to keep the constants header out.  */
  static const unsigned DW_FORM_ref_sig8_value = 0x20;

  unsigned int name : 15;
  /* The value is still an index to be resolved.  */
  unsigned int requires_reprocessing : 1;
  unsigned int form : 15;
  /* The string value is in canonical form.  */
  unsigned int string_is_canonical : 1;

  union
  {
    const char *str;
    struct dwarf_block *blk;
    ULONGEST unsnd;
    LONGEST snd;
    CORE_ADDR addr;
    ULONGEST signature;
  } u;
};
