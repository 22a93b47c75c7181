// sample-pcie INDEX: samples one of the device's PCIe counters.
#include "samples/counter_sampler.h"

int main(int argc, char **argv) {
  return RunCounterSampler({"sample-pcie",
                            {"CI_PERF_slv_MemRd_Bandwidth0", "CI_PERF_slv_MemWr_Bandwidth0", "CI_PERF_slv_totalMemRdTx",
                             "CI_PERF_slv_totalMemWrTx", "CI_PERF_slv_totalTx"},
                            0,
                            true},
                           argc, argv);
}
