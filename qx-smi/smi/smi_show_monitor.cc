// The monitor loop of qx-smi (rows of live readings at an interval, with an
// optional copy in a new file) and the thermal test with its result sheet.
#include <cstdio>
#include <ctime>
#include <set>
#include <string>

#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/smi/smi_show_internal.h"
#include "qx-smi/utils/logger.h"

using namespace smi_show_detail;

namespace {

// The format has to expand to fewer than 64 characters including the terminator, since strftime
// leaves the buffer unspecified when the text does not fit. The date and time formats used here
// need 10 and 8.
std::string LocalTime(time_t t, const char *format) {
  tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::strftime(buf, sizeof buf, format, &local);
  return buf;
}

// The cell text of one monitor column for one device.
std::string DmonCell(int column, uint32_t dv_ind, time_t now) {
  // A reading that fails becomes "N/A" instead of an error, so one missing sensor neither ends the
  // loop nor shifts the columns of the row.
  switch (column) {
    case DMON_DATE: return LocalTime(now, "%Y-%m-%d");
    case DMON_TIME: return LocalTime(now, "%H:%M:%S");
    case DMON_ZMU: return std::to_string(dv_ind);
    case DMON_TEMP: {
      float t = 0;
      return GetTemp(dv_ind, 1, RSMI_TEMP_CURRENT, &t) == SMI_STATUS_SUCCESS ? GetFloatString(t, 1) + "c" : "N/A";
    }
    case DMON_AVGPWR: {
      float p = 0;
      return GetPower(dv_ind, &p) == SMI_STATUS_SUCCESS ? GetFloatString(p, 1) + "W" : "N/A";
    }
    case DMON_SCLK:
    case DMON_MCLK: {
      uint32_t level = 0;
      int mhz = 0;
      // Both clock columns share this path and differ in the clock type alone.
      rsmi_clk_type_t type = column == DMON_SCLK ? RSMI_CLK_TYPE_SYS : RSMI_CLK_TYPE_MEM;
      return GetClock(dv_ind, type, &level, &mhz) == SMI_STATUS_SUCCESS ? std::to_string(mhz) + "Mhz" : "N/A";
    }
    case DMON_FAN: {
      // GetFan gives the speed as a whole percentage of the maximum.
      int64_t level = 0;
      uint64_t percent = 0;
      if (GetFan(dv_ind, &level, &percent) != SMI_STATUS_SUCCESS)
        return "N/A";
      // The sign is doubled for the console text; the file row and the documents bring it back to
      // one.
      return std::to_string(percent) + "%%";
    }
    case DMON_VRAM: {
      float percent = 0;
      return GetMemUse(dv_ind, &percent) == SMI_STATUS_SUCCESS ? GetFloatString(percent, 0) + "%%" : "N/A";
    }
  }
  return "";
}

}  // namespace

smiStatus SmiDealDmon(int id, std::string select, int count, int distance, std::string date_time,
                      std::string save_file, uint32_t dv_ind, int dev_cnt, print_format_t print_format,
                      std::string *show_str) {
  SMI_DEBUG("DEBUG: Deal dmon\n");
  // Has to run before GetRealDmonValue, which gets the address of id and can replace the -1 that
  // stands for all devices.
  int id_num = id == -1 ? dev_cnt : 1;
  if (!GetRealDmonValue(&id, &select, &count, &distance, &date_time, dv_ind, dev_cnt))
    return SMI_STATUS_INVALID_ARGUMENTS;
  // The set sorts the columns by their constants and drops repeats, so "pc", "cp" and "ppc" give
  // the same table. The device column is there whatever is selected.
  std::set<int> columns = {DMON_ZMU};
  for (char c : date_time)
    columns.insert(c == 'D' ? DMON_DATE : DMON_TIME);
  // Any letter other than c, f and p selects the VRAM column.
  for (char c : select) {
    if (c == 'c')
      columns.insert({DMON_SCLK, DMON_MCLK});
    else if (c == 'f')
      columns.insert(DMON_FAN);
    else if (c == 'p')
      columns.insert({DMON_TEMP, DMON_AVGPWR});
    else
      columns.insert(DMON_VRAM);
  }
  FILE *file = nullptr;
  if (!save_file.empty()) {
    // Creating the file before the loop refuses an existing name before any sampling, and before
    // the log level is changed, so this return has nothing to restore.
    file = CreateNewFile(save_file, save_file, " already exists. Dmon not saved\n");
    if (file == nullptr)
      return SMI_STATUS_FILE_ERROR;
  }
  // Each row is a sample of the list in JSON and CSV, given at the end.
  SmiFields samples;
  samples.StartList("Monitor");
  // The rows are printed at info level, so that level is set for the loop and the old one put back
  // after it. A return added inside the loop would have to restore it too.
  utils::LogLevel level = utils::GetLogLevel();
  utils::SetLogLevel(utils::kLogInfo);
  // Indexed by column constant, so DMON_VRAM has to stay the highest one. The widths are measured
  // with a header and reused by the rows below it.
  int prt_len[DMON_VRAM + 1] = {};
  timespec deadline = MonotonicNow();
  for (int round = 0; round < count; ++round) {
    // Each deadline follows from the previous deadline and not from the current time, so the time
    // spent on readings does not add up. With a distance of 2 the samples are due 2, 4 and 6
    // seconds after the start.
    deadline = NextSample(deadline, distance);
    SleepUntil(deadline);
    for (int n = 0; n < id_num; ++n) {
      // One device gets a single header above its first row; with several, each round starts with
      // a header above device 0.
      bool header = id_num == 1 ? round == 0 : n == 0;
      uint32_t dev = id_num == 1 ? static_cast<uint32_t>(id) : static_cast<uint32_t>(n);
      time_t now = std::time(nullptr);
      // The file rows equal the console rows up to the percent columns,
      // whose cells the file shows with one percent sign.
      std::string head, row, file_head, file_row;
      // A null sample also serves as the mark of text output further down.
      SmiFields *sample = print_format == PRINT_NORMAL ? nullptr : &samples.Item("Monitor");
      bool copied = false;
      for (int column : columns) {
        bool percent_cell = column == DMON_FAN || column == DMON_VRAM;
        // The first percent column splits the file text from the console text. After that only
        // percent columns are added to the file text, so DMON_FAN and DMON_VRAM have to sort after
        // the other columns.
        if (percent_cell && !copied) {
          file_head = head;
          file_row = row;
          copied = true;
        }
        std::string cell = DmonCell(column, dev, now);
        const std::string &name = header_dm[static_cast<size_t>(column)];
        if (sample != nullptr)
          sample->Add(SinglePercent(name), SinglePercent(cell));
        if (header)
          prt_len[column] = GetPrintLen(name, cell);
        head += GetStrAdd(name, prt_len[column], false);
        row += GetStrAdd(cell, prt_len[column], false);
        if (percent_cell) {
          file_head += GetStrAdd(name, prt_len[column], true);
          file_row += GetStrAdd(cell, prt_len[column], true);
        }
      }
      // Without a percent column the split did not happen, and the file takes the console text
      // whole.
      if (!copied) {
        file_head = head;
        file_row = row;
      }
      if (header) {
        if (sample == nullptr)
          utils::Print(utils::kLogInfo, head + "\n");
        if (file != nullptr)
          std::fprintf(file, "%s\n", file_head.c_str());
      }
      if (sample == nullptr)
        utils::Print(utils::kLogInfo, row + "\n\n");
      if (file != nullptr) {
        std::fprintf(file, "%s\n", file_row.c_str());
        // Flushing after each row keeps the file current if the loop is interrupted.
        std::fflush(file);
      }
    }
  }
  if (file != nullptr)
    std::fclose(file);
  utils::SetLogLevel(level);
  // Text rows were printed as they were sampled, so show_str receives JSON and CSV alone.
  if (print_format != PRINT_NORMAL)
    AppendFields(print_format, samples, "", show_str);
  return SMI_STATUS_SUCCESS;
}

smiStatus SmiDealSaveFile(int dv_ind, int time, std::string file_name, std::string *show_str) {
  SMI_DEBUG("DEBUG: Deal save file\n");
  if (time < 0) {
    // A negative duration would sample without end.
    SMI_ERROR("Invalid time %d!\n", time);
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  float max_junction = 0, max_mem = 0;
  std::string path = file_name + ".xls";
  // Created before the measurement, so an existing name is refused before the test time is spent.
  FILE *sheet = CreateNewFile(path, path, " already exists. File not saved\n");
  if (sheet == nullptr)
    return SMI_STATUS_FILE_ERROR;
  GetConsoleValue(dv_ind, time, &max_junction, &max_mem, 2);
  std::string j = GetFloatString(max_junction, 2), m = GetFloatString(max_mem, 2);
  std::string text = "DUVevo Thermal Test Result\nTest Application\tTDP\n\nParameter\tMeasured\tSpecification\tResult\n";
  // The limit itself fails: 99.5 passes and exactly 100 does not. The verdict uses the measured
  // float, not its formatted text; the memory row does the same with 95.
  text += "ZMU Temperature\t" + j + "\t" + GetFloatString(100, 2) + "\t" + (max_junction < 100.0f ? "PASS" : "FAIL") +
          "\n";
  text += "Memory Temperature\t" + m + "\t" + GetFloatString(95, 2) + "\t" + (max_mem < 95.0f ? "PASS\n" : "FAIL") +
          "\n";
  for (const auto &[row, line] : console_header)
    if (!line.empty())
      text += line + "\n";
  // fputs may just fill a buffer, so a full disk can show up as late as fclose; both results
  // count. fclose stands first in its condition so that the sheet is closed even when fputs
  // failed.
  bool written = std::fputs(text.c_str(), sheet) >= 0;
  written = std::fclose(sheet) == 0 && written;
  if (!written) {
    SMI_ERROR("Cannot write %s\n", DoublePercent(path).c_str());
    return SMI_STATUS_FILE_ERROR;
  }
  *show_str += "Done. Saved file " + DoublePercent(path) + ".\n";
  return SMI_STATUS_SUCCESS;
}
