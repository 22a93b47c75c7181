// sample-xgmi [INDEX]: samples one of the XGMI link counters.
#include "samples/counter_sampler.h"

// The names differ only in their link number, 0 to 6, so a name's place in the list equals its
// link. The command line is passed on unparsed.
int main(int argc, char **argv) {
  return RunCounterSampler({"sample-xgmi",
                            {"xgmi_link0_data_outbound", "xgmi_link1_data_outbound", "xgmi_link2_data_outbound",
                             "xgmi_link3_data_outbound", "xgmi_link4_data_outbound", "xgmi_link5_data_outbound",
                             "xgmi_link6_data_outbound"},
                            1,
                            false},
                           argc, argv);
}
