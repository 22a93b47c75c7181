// What variable objects ask of the Python layer: their visualizers, the
// display strings and children of their pretty-printers.  No Python
// header is needed to call these.
#pragma once

#include <memory>
#include <string>

#include "vorn/defs.h"

struct varobj;
struct varobj_iter;
struct value;
struct value_print_options;
struct _object;

/* Drop VAR's constructor and printer references.  */
extern void vornpy_varobj_release (struct varobj *var);

/* Choose VAR's printer anew for its value: from its constructor, or the
   default printer when PRETTY_PRINTING; a constructor of None keeps it
   without one.  */
extern void vornpy_varobj_update_visualizer (struct varobj *var,
					     bool pretty_printing);

/* VAR's display string of VALUE through its printer into *RESULT, true;
   false when the value itself is to be printed, *VALUE then possibly
   replaced by the printer's replacement.  */
extern bool vornpy_varobj_print_value (const struct varobj *var,
				       struct value **value,
				       const struct value_print_options *opts,
				       std::string *result);

/* The iterator of VAR's printer's children, or null when the printer has
   no children method.  */
extern std::unique_ptr<varobj_iter> vornpy_varobj_get_iterator
  (struct varobj *var, const struct value_print_options *opts);

/* VAR's printer's display hint, or null.  */
extern vorn::unique_xmalloc_ptr<char> vornpy_varobj_display_hint
  (const struct varobj *var);

/* Make the Python expression VISUALIZER VAR's constructor and choose its
   printer.  */
extern void vornpy_varobj_set_visualizer (struct varobj *var,
					  const char *visualizer);
