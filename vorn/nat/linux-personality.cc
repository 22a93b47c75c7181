// The guard that switches off address-space randomisation around the
// fork of a new process.

#include "vorn/defs.h"
#include "vorn/nat/linux-personality.h"

#include <errno.h>
#include <sys/personality.h>

maybe_disable_address_space_randomization::
maybe_disable_address_space_randomization (int disable)
  : m_personality_set (false), m_personality_orig (0)
{
  if (!disable)
    return;

  errno = 0;
  m_personality_orig = personality (0xffffffff);
  if (errno == 0 && !(m_personality_orig & ADDR_NO_RANDOMIZE))
    {
      m_personality_set = true;
      personality (m_personality_orig | ADDR_NO_RANDOMIZE);
    }
  if (errno != 0
      || (m_personality_set
	  && !(personality (0xffffffff) & ADDR_NO_RANDOMIZE)))
    warning (_("Error disabling address space randomization: %s"),
	     safe_strerror (errno));
}

maybe_disable_address_space_randomization::
~maybe_disable_address_space_randomization ()
{
  if (m_personality_set)
    {
      errno = 0;
      personality (m_personality_orig);
      if (errno != 0)
	warning (_("Error restoring address space randomization: %s"),
		 safe_strerror (errno));
    }
}
