// The runner of the `qx-smi mig` sub-command: log level, partition mode
// and environment checks, the selection of devices, GPU instances and
// compute instances from the command line, and one listing, creation or
// destruction through the partition functions.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qx-smi/options.h"

// Runs the parsed `mig` command line; true on success. Prints its own
// messages; `main` turns the result into the exit status.
bool DoMigFunction(const MigOptions &opts);

// The text forms of the arguments; none prints anything.
// domain:bus:device.function with a four-digit domain (0000:03:00.0).
bool IsPciBusFormat(const std::string &str);
// 8-4-4-4-12 hexadecimal digits.
bool IsUuidFormat(const std::string &str);
// "gpu" in any case, one character, then a UUID.
bool IsGpuUuidFormat(const std::string &str);
// "mig" in any case, one character, then a UUID.
bool IsMigUuidFormat(const std::string &str);
// <g>g.<m>gb with g > 0, or <c>c.<g>g.<m>gb with c < g.
bool IsShortInstanceProfileNameFormat(const std::string &str);
// "MIG " and a short name.
bool IsLongInstanceProfileNameFormat(const std::string &str);

// Profile tuples: comma-separated profile names (short or long form) or
// ids, each optionally followed by ":" and a placement start, turned into
// (profile id, start or -1) pairs; every name or id must be one of
// `valid_profiles`.  Prints the error of an invalid tuple.
bool ParseCliInstanceProfileParameters(const std::string &cli_profile_parameters,
                                       const std::unordered_map<std::string, unsigned> &valid_profiles,
                                       std::vector<std::pair<unsigned, int>> &profile_ids);
