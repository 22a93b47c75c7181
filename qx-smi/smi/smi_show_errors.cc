// The error-counter reports of qx-smi: the PCIe replay counter, the RAS
// state and counts per hardware block, and the XGMI error status.
#include <cstdint>
#include <string>

#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/smi/smi_show_internal.h"
#include "qx-smi/utils/logger.h"

using namespace smi_show_detail;

namespace {

// States that carry no error counts.
bool StateWithoutCounts(const std::string &state) {
  // Upper-casing first makes the match ignore case, so "disabled" and "Disabled" both count as
  // states without counts.
  std::string up = GetUpperOrLower(state, true);
  return up == "DISABLED" || up == "NONE" || up == "ERROR UNKNOWN";
}

// Puts the counts behind the state: "ENABLED" with 2 uncorrectable and 5 correctable errors gives
// "ENABLED (ue: 2, ce: 5)". A failed read does not fail the report but shows zeros; log_failure
// decides whether a debug line tells that case from real zeros.
std::string WithCounts(uint32_t dv_ind, rsmi_gpu_block_t block, const std::string &state, bool log_failure) {
  rsmi_error_count_t ec{};
  if (GetEccCount(dv_ind, block, &ec) != SMI_STATUS_SUCCESS) {
    if (log_failure)
      SMI_DEBUG("DEBUG: Get ras type %d failed, show as 0\n", static_cast<int>(block));
    // Clears whatever the failed call may have written, so both counts read 0.
    ec = {};
  }
  return state + " (ue: " + std::to_string(ec.uncorrectable_err) + ", ce: " + std::to_string(ec.correctable_err) +
         ")";
}

}  // namespace

smiStatus SmiShowReplayCount(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display number of PCIe replays");
  uint64_t counter = 0;
  smiStatus s = GetReplayCount(dv_ind, &counter);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  std::string label = "PCIe Replay Count";
  // AppendFormatted takes arrays, so the one counter is passed by address with a length of 1.
  unsigned long value = counter;
  AppendFormatted(dv_ind, print_format, &label, &value, 1, false, PrintShow(dv_ind, label + ":", value, "", false),
                  show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowRasInfo(uint32_t dv_ind, std::string ras_type, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display the requested RAS information\n");
  ras_type = GetUpperOrLower(ras_type, true);
  const std::map<std::string, rsmi_gpu_block_t> blocks = GetRasMap();
  if (ras_type == "ALL") {
    // The two arrays run in parallel: each pass pushes one label and one value, also for an
    // unsupported block, because both are handed on under the single length str.size().
    std::vector<std::string> str, data;
    std::string text;
    for (const auto &[name, block] : blocks) {
      std::string state = "NONE";
      std::string label = "Block " + GetUpperOrLower(name, false) + " is";
      str.push_back(label);
      // A block whose state cannot be read stays in JSON and CSV as "not supported" but gets no
      // text line.
      if (GetRasStatus(dv_ind, block, name, &state) != SMI_STATUS_SUCCESS) {
        data.push_back("not supported");
        continue;
      }
      data.push_back(StateWithoutCounts(state) ? state : WithCounts(dv_ind, block, state, true));
      // The text doubles percent signs, while data keeps the plain value for the documents.
      text += PrintShow(dv_ind, label + ":", DoublePercent(data.back()), "", false);
    }
    AppendFormatted(dv_ind, print_format, str.data(), data.data(), static_cast<int>(str.size()), false, text,
                    show_str);
    return SMI_STATUS_SUCCESS;
  }
  // The lookup uses the upper-cased name, so a block is found here when its key in the map is in
  // upper case.
  auto it = blocks.find(ras_type);
  if (it == blocks.end()) {
    utils::Print(utils::kLogError, "The given type " + DoublePercent(ras_type) + " is invalid!\n");
    // The help is text; JSON and CSV documents keep only values.
    if (print_format == PRINT_NORMAL)
      *show_str += PrintRasHelp();
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  std::string state = "NONE";
  // Unlike in the "ALL" report, a failed state read ends the call with its status and leaves
  // show_str as it was.
  smiStatus s = GetRasStatus(dv_ind, it->second, ras_type, &state);
  if (s != SMI_STATUS_SUCCESS)
    return s;
  std::string value = StateWithoutCounts(state) ? state : WithCounts(dv_ind, it->second, state, false);
  AppendLabelled(dv_ind, print_format, "Block " + GetUpperOrLower(ras_type, false) + " is",
                 "Block " + GetUpperOrLower(ras_type, false) + " is", value, show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiShowXgmiErr(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Display the XGMI error status\n");
  rsmi_xgmi_status_t xe = RSMI_XGMI_STATUS_NO_ERRORS;
  smiStatus s = GetXgmiEcc(dv_ind, &xe);
  const std::string label = "XGMI Error count";
  SmiFields fields;
  // A device without XGMI error support is an answer and not a failure: the field says so and the
  // call succeeds. Other failures are returned without output.
  if (s == SMI_STATUS_NOT_SUPPORTED) {
    fields.Add(label, "not supported");
    AppendFields(print_format, fields, PrintShow(dv_ind, "Show XGMI error is not supported on this ZMU!", "", "", false),
                 show_str);
    return SMI_STATUS_SUCCESS;
  }
  if (s != SMI_STATUS_SUCCESS)
    return s;
  // Switching on the stored integer lets a value outside the named enumerators reach the default
  // case.
  uint32_t raw = StoredEnumBits(xe);
  // The text line glues the status number to its description; the
  // documents keep the two apart.
  std::string count, meaning;
  switch (raw) {
    case 0: count = "0", meaning = "No errors detected since last read"; break;
    case 1: count = "1", meaning = "Single error detected since last read"; break;
    case 2: count = "2", meaning = "Multiple errors detected since last read"; break;
    default: meaning = "Invalid return value from xgmi_error"; break;
  }
  // An empty count marks the default case. Status 1 gives "1Single error detected since last
  // read", an unknown one ": Invalid return value from xgmi_error".
  std::string desc = count.empty() ? ": " + meaning : count + meaning;
  // An unknown status has no number to report, so the documents then hold the description alone.
  if (!count.empty())
    fields.Add(label, count);
  fields.Add("XGMI Error status", meaning);
  AppendFields(print_format, fields, PrintShow(dv_ind, label, desc, "", false), show_str);
  return SMI_STATUS_SUCCESS;
}
