// How file names the target reports are parsed: Unix or DOS rules.
#pragma once

extern const char file_system_kind_auto[];
extern const char file_system_kind_unix[];
extern const char file_system_kind_dos_based[];

/* The "target-file-system-kind" setting, one of the constants above.  */
extern const char *target_file_system_kind;

/* "unix" or "dos-based", resolving "auto" through the architecture.  */
extern const char *effective_target_file_system_kind ();

/* The final component of NAME under the rules of KIND.  */
extern const char *target_lbasename (const char *kind, const char *name);
