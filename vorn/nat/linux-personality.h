// Switching off address-space randomisation for the processes forked
// while a guard lives.
#pragma once

#include "vorn/defs.h"

class maybe_disable_address_space_randomization
{
public:
  explicit maybe_disable_address_space_randomization (int disable);
  ~maybe_disable_address_space_randomization ();

  DISABLE_COPY_AND_ASSIGN (maybe_disable_address_space_randomization);

private:
  /* The guard changed the personality and must restore it.  */
  bool m_personality_set;
  /* The personality found on entry.  */
  int m_personality_orig;
};
