// Static probes of object files (SystemTap SDT, DTrace).  No kind of probe
// is read yet, so every list of probes is empty.
#pragma once

struct probe
{
  virtual ~probe () = default;
};
