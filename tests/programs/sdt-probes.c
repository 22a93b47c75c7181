/* Static probes for the probe tests: a probe with two arguments and a
   semaphore, and one without arguments.  */
#define _SDT_HAS_SEMAPHORES 1
#include <sys/sdt.h>

unsigned short prov_hit_semaphore __attribute__ ((section (".probes")));
unsigned short prov_bare_semaphore __attribute__ ((section (".probes")));
int g = 42;

int
main (int argc, char **argv)
{
  int local = argc + 3;
  if (prov_hit_semaphore)
    local++;
  STAP_PROBE2 (prov, hit, local, g);
  STAP_PROBE (prov, bare);
  return local;
}
