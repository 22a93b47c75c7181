/* The debugger's own, host-independent signal numbering.  */

#ifndef VORNSUPPORT_SIGNALS_H
#define VORNSUPPORT_SIGNALS_H

enum vorn_signal
{
#define SET(symbol, value, name, description) symbol = value,
#include "vornsupport/signals.def"
#undef SET
};

#define VORN_SIGNAL_FIRST VORN_SIGNAL_0

/* The enumerator's name, such as "VORN_SIGNAL_INT".  */
extern const char *vorn_signal_to_symbol_string (enum vorn_signal sig);

/* The signal's name, such as "SIGINT"; "?" when it has none.  */
extern const char *vorn_signal_to_name (enum vorn_signal sig);

/* The description, such as "Interrupt".  */
extern const char *vorn_signal_to_string (enum vorn_signal sig);

/* The signal named NAME (case-sensitive), or VORN_SIGNAL_UNKNOWN.  */
extern enum vorn_signal vorn_signal_from_name (const char *name);

/* Host (Linux) signal numbers and the debugger's.  */
extern enum vorn_signal vorn_signal_from_host (int hostsig);

/* The host number of SIG; warns and gives 0 when the host has none.  */
extern int vorn_signal_to_host (enum vorn_signal sig);

/* Whether vorn_signal_to_host would succeed without a warning.  */
extern int vorn_signal_to_host_p (enum vorn_signal sig);

#endif /* VORNSUPPORT_SIGNALS_H */
