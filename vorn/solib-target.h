// Shared libraries reported by the target itself as an XML library list:
// the operations every architecture vector falls back on.
#pragma once

#include <memory>
#include <vector>

#include "vorn/objfiles.h"
#include "vorn/solist.h"

/* One library of the list while it is read.  */
struct lm_info_target final : public lm_info_base
{
  /* The library's name while the list is read; emptied once the entry is
     built.  */
  std::string name;

  /* Load addresses of its segments or of its allocated sections, in the
     document's order; one of the two is empty.  */
  std::vector<CORE_ADDR> segment_bases;
  std::vector<CORE_ADDR> section_bases;

  /* Offsets per section of the library's file, computed on first use.  */
  section_offsets offsets;
};

typedef std::vector<std::unique_ptr<lm_info_target>> lm_info_vector;

/* Parse the library list DOCUMENT; empty when it does not parse.  */
extern lm_info_vector solib_target_parse_libraries (const char *document);

extern const struct target_so_ops solib_target_so_ops;
