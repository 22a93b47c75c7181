/* The debugger's own, host-independent signal numbering and its mapping
   to the host's (Linux) numbers.  */

#include "vornsupport/signals.h"

#include <cstring>

#include "vornsupport/errors.h"
#include "vornsupport/vorn_assert.h"

// Translates between the debugger's signal enumeration, its printable strings and Linux signal
// numbers. The entries of signals.def become a table indexed directly by enumerator, which the
// string functions read and the name lookup scans. Host numbers 0 to 31 go through host_to_vorn,
// higher ones through arithmetic on the real-time enumerators. The reverse direction scans that
// same host table in do_vorn_signal_to_host, whose success flag backs both the predicate and the
// conversion that warns.
struct vorn_signal_row
{
  const char *symbol;
  const char *name;
  const char *string;
};

static const vorn_signal_row signals[] =
{
#define SET(symbol, value, name, description) \
  { #symbol, name, description },
#include "vornsupport/signals.def"
#undef SET
};

// Only the number of rows is checked here. Since the enumerator is the index, signals.def must
// also list its entries in ascending value order from 0, without gaps.
static_assert (sizeof (signals) / sizeof (signals[0])
	       == VORN_SIGNAL_LAST + 1);

const char *
vorn_signal_to_symbol_string (enum vorn_signal sig)
{
  vorn_assert ((int) sig >= VORN_SIGNAL_FIRST && (int) sig <= VORN_SIGNAL_LAST);

  return signals[sig].symbol;
}

const char *
vorn_signal_to_name (enum vorn_signal sig)
{
  if ((int) sig >= VORN_SIGNAL_FIRST && (int) sig <= VORN_SIGNAL_LAST
      && signals[sig].name != NULL)
    return signals[sig].name;
  else
    return "?";
}

const char *
vorn_signal_to_string (enum vorn_signal sig)
{
  // An out-of-range value gets the description of VORN_SIGNAL_UNKNOWN instead of failing an
  // assertion.
  if ((int) sig >= VORN_SIGNAL_FIRST && (int) sig <= VORN_SIGNAL_LAST)
    return signals[sig].string;
  else
    return signals[VORN_SIGNAL_UNKNOWN].string;
}

enum vorn_signal
vorn_signal_from_name (const char *name)
{
  /* "0" and the rows without a name are never found.  */
  for (int sig = VORN_SIGNAL_HUP; sig < VORN_SIGNAL_LAST; sig++)
    if (signals[sig].name != NULL && strcmp (name, signals[sig].name) == 0)
      return (enum vorn_signal) sig;

  return VORN_SIGNAL_UNKNOWN;
}

/* Host (Linux x86-64) numbers, in host order.  */

static const enum vorn_signal host_to_vorn[] =
{
  VORN_SIGNAL_0,		/* 0 */
  VORN_SIGNAL_HUP,		/* 1 */
  VORN_SIGNAL_INT,		/* 2 */
  VORN_SIGNAL_QUIT,		/* 3 */
  VORN_SIGNAL_ILL,		/* 4 */
  VORN_SIGNAL_TRAP,		/* 5 */
  VORN_SIGNAL_ABRT,		/* 6 */
  VORN_SIGNAL_BUS,		/* 7 */
  VORN_SIGNAL_FPE,		/* 8 */
  VORN_SIGNAL_KILL,		/* 9 */
  VORN_SIGNAL_USR1,		/* 10 */
  VORN_SIGNAL_SEGV,		/* 11 */
  VORN_SIGNAL_USR2,		/* 12 */
  VORN_SIGNAL_PIPE,		/* 13 */
  VORN_SIGNAL_ALRM,		/* 14 */
  VORN_SIGNAL_TERM,		/* 15 */
  VORN_SIGNAL_UNKNOWN,		/* 16, the stack fault signal */
  VORN_SIGNAL_CHLD,		/* 17 */
  VORN_SIGNAL_CONT,		/* 18 */
  VORN_SIGNAL_STOP,		/* 19 */
  VORN_SIGNAL_TSTP,		/* 20 */
  VORN_SIGNAL_TTIN,		/* 21 */
  VORN_SIGNAL_TTOU,		/* 22 */
  VORN_SIGNAL_URG,		/* 23 */
  VORN_SIGNAL_XCPU,		/* 24 */
  VORN_SIGNAL_XFSZ,		/* 25 */
  VORN_SIGNAL_VTALRM,		/* 26 */
  VORN_SIGNAL_PROF,		/* 27 */
  VORN_SIGNAL_WINCH,		/* 28 */
  VORN_SIGNAL_IO,		/* 29 */
  VORN_SIGNAL_PWR,		/* 30 */
  VORN_SIGNAL_SYS,		/* 31 */
};

/* Real-time signals of the host: 32 to 64.  */
static const int host_realtime_lo = 32;
static const int host_realtime_hi = 64;

enum vorn_signal
vorn_signal_from_host (int hostsig)
{
  if (hostsig >= 0
      && hostsig < (int) (sizeof (host_to_vorn) / sizeof (host_to_vorn[0])))
    return host_to_vorn[hostsig];

  if (hostsig == 32)
    return VORN_SIGNAL_REALTIME_32;
  // Relies on REALTIME_33 to REALTIME_63 being consecutive: host 35 gives REALTIME_33 + 2. Hosts
  // 32 and 64 are matched singly, so their enumerators need not adjoin that run.
  if (hostsig >= 33 && hostsig <= 63)
    return (enum vorn_signal) (hostsig - 33 + (int) VORN_SIGNAL_REALTIME_33);
  if (hostsig == 64)
    return VORN_SIGNAL_REALTIME_64;

  return VORN_SIGNAL_UNKNOWN;
}

/* The host number of OURSIG, with *OURSIG_OK telling whether there is
   one.  */

static int
do_vorn_signal_to_host (enum vorn_signal oursig, int *oursig_ok)
{
  *oursig_ok = 1;

  if (oursig == VORN_SIGNAL_0)
    return 0;

  /* The classic signals: the inverse of the host table; IO and POLL are
     the same host signal.  */
  if (oursig == VORN_SIGNAL_POLL)
    return 29;
  // Starts at 1 because VORN_SIGNAL_0 was handled above. The test against UNKNOWN is needed
  // because slot 16 holds that value; without it UNKNOWN would convert to host signal 16.
  for (int h = 1; h < (int) (sizeof (host_to_vorn) / sizeof (host_to_vorn[0]));
       h++)
    if (host_to_vorn[h] == oursig && oursig != VORN_SIGNAL_UNKNOWN)
      return h;

  int retsig = -1;
  if (oursig >= VORN_SIGNAL_REALTIME_33 && oursig <= VORN_SIGNAL_REALTIME_63)
    retsig = (int) oursig - (int) VORN_SIGNAL_REALTIME_33 + 33;
  else if (oursig == VORN_SIGNAL_REALTIME_32)
    retsig = 32;
  else if (oursig >= VORN_SIGNAL_REALTIME_64
	   && oursig <= VORN_SIGNAL_REALTIME_127)
    retsig = (int) oursig - (int) VORN_SIGNAL_REALTIME_64 + 64;

  // REALTIME_65 computes 65 and is turned down here, as is the initial -1 left when no branch
  // above matched.
  if (retsig >= host_realtime_lo && retsig <= host_realtime_hi)
    return retsig;

  *oursig_ok = 0;
  return 0;
}

int
vorn_signal_to_host_p (enum vorn_signal oursig)
{
  int oursig_ok;
  do_vorn_signal_to_host (oursig, &oursig_ok);
  return oursig_ok;
}

int
vorn_signal_to_host (enum vorn_signal oursig)
{
  int oursig_ok;
  int targ_signo = do_vorn_signal_to_host (oursig, &oursig_ok);
  if (!oursig_ok)
    {
      warning ("Signal %s does not exist on this system.",
	       vorn_signal_to_name (oursig));
      // Zero is also the valid result for VORN_SIGNAL_0, so a caller that must tell the two apart
      // asks vorn_signal_to_host_p.
      return 0;
    }
  else
    return targ_signo;
}
