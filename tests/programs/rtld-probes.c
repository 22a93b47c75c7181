/* A stand-in for a dynamic linker with the static probes of provider
   "rtld" that announce library events: each probe passes the namespace
   id, the namespace's r_debug and, for some, the new link map.  Built
   without some of them to show which ones the debugger needs.  */

#include <sys/sdt.h>

struct fake_r_debug
{
  int r_version;
  void *r_map;
};

struct fake_r_debug fake_r_debug;

void
_dl_debug_state (void)
{
}

void
announce (long lmid, void *new_lm)
{
  STAP_PROBE2 (rtld, init_start, lmid, &fake_r_debug);
#ifndef WITHOUT_INIT_COMPLETE
  STAP_PROBE2 (rtld, init_complete, lmid, &fake_r_debug);
#endif
  STAP_PROBE2 (rtld, map_start, lmid, &fake_r_debug);
#ifndef WITHOUT_MAP_FAILED
  STAP_PROBE2 (rtld, map_failed, lmid, &fake_r_debug);
#endif
  STAP_PROBE3 (rtld, reloc_complete, lmid, &fake_r_debug, new_lm);
  STAP_PROBE2 (rtld, unmap_start, lmid, &fake_r_debug);
  STAP_PROBE2 (rtld, unmap_complete, lmid, &fake_r_debug);
  _dl_debug_state ();
}
