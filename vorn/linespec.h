// Line specifications: text such as "FILE:LINE" or "FUNCTION" resolved to
// the source positions it names.
#pragma once

#include <vector>

#include "vorn/defs.h"
#include "vorn/location.h"
#include "vorn/symtab.h"

struct program_space;

/* Flags of the decoders: a function name resolves to the first line of
   the function's body; list mode accepts lines without code.  */
enum decode_line_flags
{
  DECODE_LINE_FUNFIRSTLINE = 1,
  DECODE_LINE_LIST_MODE = 2,
};

/* One group of resolved positions with the canonical text that chose
   it.  */
struct linespec_sals
{
  vorn::unique_xmalloc_ptr<char> canonical;
  std::vector<symtab_and_line> sals;
};

/* What resolving a location spec for a breakpoint gives.  */
struct linespec_result
{
  linespec_result () = default;
  DISABLE_COPY_AND_ASSIGN (linespec_result);

  bool special_display = false;
  bool pre_expanded = false;
  location_spec_up locspec;
  std::vector<linespec_sals> lsals;
};

/* Resolve LOCSPEC with canonical forms into CANONICAL.  */
extern void decode_line_full (location_spec *locspec, int flags,
			      struct program_space *search_pspace,
			      struct symtab *default_symtab, int default_line,
			      struct linespec_result *canonical,
			      const char *select_mode, const char *filter);

/* The positions LOCSPEC names, without canonical forms.  */
extern std::vector<symtab_and_line> decode_line_1
  (const location_spec *locspec, int flags,
   struct program_space *search_pspace, struct symtab *default_symtab,
   int default_line);

/* The positions STRING names, relative to the current source position;
   a malformed specification is an error.  */
extern std::vector<symtab_and_line> decode_line_with_current_source
  (const char *string, int flags);

/* The same relative to the last displayed position.  */
extern std::vector<symtab_and_line> decode_line_with_last_displayed
  (const char *string, int flags);
