/* Comparing a lookup name with a symbol name: white space where it cannot
   matter, prefixes, parameter lists, C++ operator names, template argument
   lists and ABI tags.

   The debugger's language-aware form (taking a language and a completion
   match record) maps onto the rules below.  */

#ifndef VORNSUPPORT_SYMBOL_NAME_COMPARE_H
#define VORNSUPPORT_SYMBOL_NAME_COMPARE_H

#include <cstddef>

#include "vornsupport/function-view.h"

enum class strncmp_iw_mode
{
  /* The lookup name may match any prefix of the symbol name.  */
  NORMAL,

  /* The lookup name must cover the symbol name up to its end or its
     parameter list.  */
  MATCH_PARAMS,
};

/* The language rules of one comparison.  */

struct strncmp_iw_rules
{
  /* C++ operator names and template argument lists.  */
  bool cplus = false;

  /* "::" is a scope operator (C++, Rust, Fortran).  */
  bool colon_scopes = false;

  bool case_sensitive = true;
};

/* Receives each range of the symbol name that a match skipped.  */
typedef vorn::function_view<void (const char *begin, const char *end)>
  mark_ignored_range_ftype;

/* 0 when the first STRING2_LEN bytes of STRING2 (which need not end in a
   NUL) match the symbol name STRING1 under MODE and RULES, else 1.  */
extern int strncmp_iw_with_mode (const char *string1, const char *string2,
				 size_t string2_len, strncmp_iw_mode mode,
				 const strncmp_iw_rules &rules,
				 mark_ignored_range_ftype mark_ignored
				   = nullptr,
				 bool ignore_template_params = false);

/* NORMAL mode without language rules.  */
extern int strncmp_iw (const char *string1, const char *string2,
		       size_t string2_len);

/* MATCH_PARAMS over all of STRING2, without language rules.  */
extern int strcmp_iw (const char *string1, const char *string2);

/* An order consistent with strcmp_iw for sorting: "foo" before
   "foo(int)" before "foo2".  */
extern int strcmp_iw_ordered (const char *string1, const char *string2);

/* The end of the C++ operator token at TOKEN, not beyond END.  */
extern const char *cp_skip_operator_token (const char *token,
					   const char *end);

/* Skip one "[abi:TAG]" at *NAME.  */
extern bool skip_abi_tag (const char **name);

/* Whether symbol names compare with case ("set case-sensitive"), for
   strncmp_iw and strcmp_iw.  Fallback: true.  */
extern bool (*symbol_names_case_sensitive_hook) ();

#endif /* VORNSUPPORT_SYMBOL_NAME_COMPARE_H */
