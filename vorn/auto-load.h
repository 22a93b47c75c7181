// Auto-loading: which scripts and init files may run (the safe path), the
// "auto-load" settings, and the scripts that accompany object files.
#pragma once

#include <string>
#include <vector>

#include "vorn/defs.h"

struct objfile;
struct extension_language_defn;
struct cmd_list_element;

extern bool global_auto_load;
extern bool auto_load_local_vorninit;
extern char *auto_load_local_vorninit_pathname;
extern bool auto_load_local_vorninit_loaded;
extern bool debug_auto_load;

/* Whether FILENAME lies on the auto-load safe path; a refusal is reported
   with a warning and, once per run, advice.  */
extern bool file_is_auto_load_safe (const char *filename);

extern struct cmd_list_element **auto_load_set_cmdlist_get ();
extern struct cmd_list_element **auto_load_show_cmdlist_get ();
extern struct cmd_list_element **auto_load_info_cmdlist_get ();

/* The directory list STRING with $datadir and $debugdir substituted, split
   at ':'.  */
extern std::vector<std::string> auto_load_expand_dir_vars (const char *string);

extern void load_auto_scripts_for_objfile (struct objfile *objfile);
extern void auto_load_objfile_script (struct objfile *objfile,
				      const struct extension_language_defn *);
extern bool auto_load_vorn_scripts_enabled
  (const struct extension_language_defn *extlang);
extern void auto_load_info_scripts (const char *pattern, int from_tty,
				    const struct extension_language_defn *);

/* The identity of the new-object-file observer, for observers that must
   run after it.  */
namespace vorn { namespace observers { struct token; } }
extern const vorn::observers::token auto_load_new_objfile_observer_token;

/* The marker pattern "info auto-load" passes to its subcommands.  */
extern const char auto_load_info_scripts_pattern_nl[];
