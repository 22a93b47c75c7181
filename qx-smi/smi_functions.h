// The dispatcher of qx-smi's top-level command set: one run of the selected
// options over the selected devices, in a fixed order, and the helpers its
// option blocks share.
#pragma once

#include <sys/types.h>

#include <string>

#include "qx-smi/options.h"
#include "qx-smi/smi/smi_status.h"

// Runs the options of one top-level command line. argc and argv are the
// program's own, for the privileged re-run. False only when the run ended
// early; failed option calls are reported and the run goes on.
bool DoSmiFunction(const smi_options &opts, int argc, char **argv);

// 86 '=' and a line feed.
std::string PrintLine();
// Appends "0" .. dev_cnt-1 to devices.
void SetDevAll(int dev_cnt, StringArray *devices);
// JSON or CSV when exactly one of them is asked for; both warn and give text.
print_format_t SetPrintFormat(bool json, bool csv);
// Shows the operating warning and takes the answer from autorespond or, when
// that gives none, one character of standard input. True when accepted.
bool CheckRespond(std::string autorespond);
// Not empty and ASCII digits only.
bool StringIsNumber(const std::string &s);
// The build's commit id, 40 lower-case hexadecimal digits.
const char *SmiBuildCommitId();
// The effective user id. On a simulated machine QXSMI_SIM_EUID poses as
// another user, so that tests running as root can take the unprivileged paths.
uid_t SmiEffectiveUid();
