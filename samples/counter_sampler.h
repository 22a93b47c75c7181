// The body of the counter-sampler samples: one device-wide counter of a
// sample's list, read at a fixed rate while a few kernels run, every
// reading printed by the record printers.
#pragma once

#include <string>
#include <vector>

struct CounterSamplerSample {
  const char *program;                // the program's name, for its example line
  std::vector<std::string> counters;  // the counters an index selects
  int counter_type;                   // the request's counter type
  bool list_without_argument;         // without an index: print the list and stop
};

// The whole run of such a sample; returns its exit status.
int RunCounterSampler(const CounterSamplerSample &sample, int argc, char **argv);
