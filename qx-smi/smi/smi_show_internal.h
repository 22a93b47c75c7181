// What the report units of qx-smi share behind smi_show.h: the format
// dispatch of one rendering and the table cell.
#pragma once

#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "qx-smi/smi/smi_document.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/utils/logger.h"

namespace smi_show_detail {

// Appends the fragment of one format: text lines are made by the caller,
// JSON and CSV from the label and value arrays.
template <typename T>
inline void AppendFormatted(unsigned int dv_ind, print_format_t print_format, std::string *labels, T *values, int len,
                     bool hex, const std::string &text, std::string *show_str) {
  std::string out;
  switch (print_format) {
    case PRINT_NORMAL: out = text; break;
    case PRINT_JSON: out = PrintJson(dv_ind, labels, values, hex, len); break;
    case PRINT_CSV: out = PrintCsv(dv_ind, labels, values, hex, len); break;
    default: SMI_ERROR("Invalid print format!\n"); return;
  }
  if (!out.empty())
    *show_str += out;
}

// One labelled text value from the device in every format; the text line
// adds ":" to its label, which may differ from the JSON and CSV label by
// writing a percent sign "%%".
inline void AppendLabelled(unsigned int dv_ind, print_format_t print_format, const std::string &text_label,
                    std::string label, std::string value, std::string *show_str) {
  AppendFormatted(dv_ind, print_format, &label, &value, 1, false,
                  PrintShow(dv_ind, text_label + ":", DoublePercent(value), "", false), show_str);
}

inline void AppendOne(unsigned int dv_ind, print_format_t print_format, std::string label, std::string value,
               std::string *show_str) {
  AppendLabelled(dv_ind, print_format, label, label, value, show_str);
}

// A cell as wide as width (or wider when the text is longer).
inline std::string Cell(const std::string &text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// The processes of every card, by card and process id; each card whose list
// cannot be read is reported and skipped. An error when the cards cannot
// be counted or there are none.
smiStatus CollectProcUsage(uint32_t *dev_cnt, std::map<int, std::map<int, process_info_t>> *proc_usage);

// Sleeps until a moment of the wall clock, through signals.
// The monotonic clock now, the deadline `seconds` after a previous one, and
// a sleep until a deadline of that clock.
timespec MonotonicNow();
timespec NextSample(const timespec &previous, int seconds);
void SleepUntil(const timespec &deadline);
// Creates a file the user named, never one that exists (nor through a
// link): an existing name prints shown + refusal as an error. Null on failure.
FILE *CreateNewFile(const std::string &path, const std::string &shown, const char *refusal);

}  // namespace smi_show_detail
