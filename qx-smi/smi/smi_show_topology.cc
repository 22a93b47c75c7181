// The topology reports of qx-smi (link weight, hops and type matrices, NUMA
// node and affinity) and the memory bandwidth measurement.
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "qx-smi/smi/df_bandwidth/df_bandwidth.h"
#include "qx-smi/smi/smi_get.h"
#include "qx-smi/smi/smi_optional.h"
#include "qx-smi/smi/smi_show.h"
#include "qx-smi/smi/smi_show_internal.h"
#include "qx-smi/utils/logger.h"

using namespace smi_show_detail;

namespace {

// Builds the link matrices and the NUMA report from queries on device pairs or single devices, and
// measures memory bandwidth over repeated rounds. The weight, hops and type reports differ only in
// title, diagonal text and a small query function; TopoMatrix validates the device list, walks
// each row and column and fills text and fields side by side. The bandwidth report works
// differently: in text mode it prints each measurement as it is made, and in JSON or CSV it
// collects them and appends them once at the end.
constexpr size_t kTopoCell = 10;

// The leading decimal digits of an id ("01" is device 1); -1 when there are
// none, a sign comes first or the number does not fit: such an id names no
// device.
long DeviceNumber(const std::string &id) {
  // strtol would accept leading blanks and a sign, so the first character is tested before it
  // runs. Digits followed by other characters still count: "7x" gives 7.
  if (id.empty() || id[0] < '0' || id[0] > '9')
    return -1;
  // strtol reports overflow only through errno, which it does not clear, so an older ERANGE would
  // make a good id look bad. The second limit keeps the result within a 32-bit int.
  errno = 0;
  long v = std::strtol(id.c_str(), nullptr, 10);
  return errno == ERANGE || v > 0x7fffffffL ? -1 : v;
}

// One link query: true with the cell text, false leaves "N/A".
using LinkQuery = std::function<bool(uint32_t src, uint32_t dst, std::string *cell)>;

// The matrix as text under its title; in JSON and CSV a group named by the
// title (without its line end) of one group per row device, whose members
// are the column devices.
smiStatus TopoMatrix(const char *debug_line, const std::string &title, const std::string &diagonal,
                     const std::vector<std::string> &devices, const LinkQuery &query, print_format_t print_format,
                     std::string *show_str) {
  SMI_DEBUG("%s", debug_line);
  // This check has to come first: the loops below cast the device numbers to unsigned, and a -1
  // that got through would become a huge index.
  if (!CheckTopoDevList(devices))
    return SMI_STATUS_ERROR;
  SmiFields fields;
  // The title must end in its newline, because the last character is cut off: "Hops between
  // ZMUs\n" names the group "Hops between ZMUs".
  SmiFields &matrix = fields.Group(title.substr(0, title.size() - 1));
  // A blank cell fills the corner so that the column headings stand above their columns.
  std::string text = Cell(" ", kTopoCell);
  for (const std::string &d : devices)
    text += Cell("ZMU[" + d + "]", kTopoCell);
  text += "\n";
  for (const std::string &row : devices) {
    text += Cell("ZMU[" + row + "]", kTopoCell);
    SmiFields &links = matrix.Group("ZMU[" + row + "]");
    for (const std::string &col : devices) {
      // The ids are compared as numbers, so "1" and "01" are the same device and get the diagonal
      // text, though each keeps its own spelling in the headings.
      long src = DeviceNumber(row), dst = DeviceNumber(col);
      std::string cell = "N/A";
      if (src == dst)
        cell = diagonal;
      else if (!query(static_cast<uint32_t>(src), static_cast<uint32_t>(dst), &cell))
        cell = "N/A";
      // Each ordered pair has its own query: the cells for 0 to 1 and 1 to 0 are asked separately
      // and may differ.
      text += Cell(cell, kTopoCell);
      links.Add("ZMU[" + col + "]", cell);
    }
    text += "\n";
  }
  AppendFields(print_format, fields, title + DoublePercent(text), show_str);
  return SMI_STATUS_SUCCESS;
}

}  // namespace

bool CheckTopoDevList(std::vector<std::string> devices) {
  uint32_t dev_cnt = 0;
  // Without a device count no id can be judged, so the list is refused.
  if (SmiGetDeviceCount(&dev_cnt) != SMI_STATUS_SUCCESS)
    return false;
  for (const std::string &id : devices) {
    long n = DeviceNumber(id);
    // With four devices, ids 0 to 3 pass and 4 is refused. The first bad id ends the check, and an
    // empty list passes.
    if (n < 0 || n >= static_cast<long>(dev_cnt)) {
      utils::Print(utils::kLogError, "The devices id must <= " + std::to_string(static_cast<int>(dev_cnt) - 1) +
                                         ", but id " + DoublePercent(id) + " is given\n");
      return false;
    }
  }
  return true;
}

smiStatus SmiShowTopoWeight(std::vector<std::string> devices, print_format_t print_format, std::string *show_str) {
  return TopoMatrix("DEBUG: Show the weight topology\n", "Weight between ZMUs\n", "0", devices,
                    [](uint32_t src, uint32_t dst, std::string *cell) {
                      uint64_t weight = 0;
                      if (GetLinkWeight(src, dst, &weight) != SMI_STATUS_SUCCESS)
                        return false;
                      *cell = std::to_string(weight);
                      return true;
                    }, print_format, show_str);
}

smiStatus SmiShowTopoHops(std::vector<std::string> devices, print_format_t print_format, std::string *show_str) {
  return TopoMatrix("DEBUG: Show the hops topology\n", "Hops between ZMUs\n", "0", devices,
                    [](uint32_t src, uint32_t dst, std::string *cell) {
                      uint64_t hops = 0, type = 0;
                      if (GetLinkHopsAndType(src, dst, &hops, &type) != SMI_STATUS_SUCCESS)
                        return false;
                      *cell = std::to_string(hops);
                      return true;
                    }, print_format, show_str);
}

smiStatus SmiShowTopoType(std::vector<std::string> devices, print_format_t print_format, std::string *show_str) {
  return TopoMatrix("DEBUG: Show the link type topology\n", "Link Type between ZMUs\n", "None", devices,
                    [](uint32_t src, uint32_t dst, std::string *cell) {
                      uint64_t hops = 0, type = 0;
                      // link_map.at throws for a key it lacks, so only types 1 and 2 get that far;
                      // another type leaves the cell at "N/A".
                      if (GetLinkHopsAndType(src, dst, &hops, &type) != SMI_STATUS_SUCCESS || type < 1 || type > 2)
                        return false;
                      *cell = link_map.at(static_cast<int>(type));
                      return true;
                    }, print_format, show_str);
}

smiStatus SmiShowTopoNuma(uint32_t dv_ind, print_format_t print_format, std::string *show_str) {
  SMI_DEBUG("DEBUG: Show the numa nodes\n");
  uint32_t numa_num = 0;
  int numa_aff = 0;
  // Both values are needed: if either query fails, nothing is appended.
  if (GetNumaNum(dv_ind, &numa_num) != SMI_STATUS_SUCCESS || GetNumaAffinity(dv_ind, &numa_aff) != SMI_STATUS_SUCCESS)
    return SMI_STATUS_ERROR;
  SmiFields fields;
  fields.Add("Numa Node", std::to_string(numa_num)).Add("Numa Affinity", std::to_string(numa_aff));
  AppendFields(print_format, fields,
               PrintShow(dv_ind, "Numa Node: ", numa_num, "", false) +
                   PrintShow(dv_ind, "Numa Affinity: ", numa_aff, "", false),
               show_str);
  return SMI_STATUS_SUCCESS;
}

std::string FillBwString(double data, int lenth) {
  std::string number = GetFloatString(data, 2);
  // lenth is the width of the number alone, without the unit. A number of 7 characters in a width
  // of 12 gets 5 leading spaces.
  int fill_len = lenth - static_cast<int>(number.size());
  if (fill_len < 0) {
    SMI_WARNING("Giving data exceeds the length\n");
    return number;
  }
  return std::string(static_cast<size_t>(fill_len), ' ') + number + " MB/s ";
}

smiStatus SmiShowMemBw(const std::vector<std::string> &devices, int count, print_format_t print_format,
                       std::string *show_str) {
  SMI_DEBUG("DEBUG: Show memory bandwidth\n");
  // A count below 1 would measure nothing and still end in success, so it is rejected as a bad
  // argument.
  if (count <= 0) {
    SMI_ERROR("Invalid count %d!\n", count);
    return SMI_STATUS_INVALID_ARGUMENTS;
  }
  constexpr int kWindowMs = 10;
  constexpr int kField = 12;
  // In JSON and CSV each measurement is an item of one list, given when the
  // measuring ends (also early).
  SmiFields fields;
  auto done = [&](smiStatus s) {
    // In text mode the lines have already been printed, so show_str stays as it was.
    if (print_format != PRINT_NORMAL)
      AppendFields(print_format, fields, "", show_str);
    return s;
  };
  // A round covers the whole device list before the next one starts: two rounds over devices 0 and
  // 1 measure 0, 1, 0, 1.
  for (int n = 0; n < count; ++n) {
    for (const std::string &id : devices) {
      int dv_ind = std::atoi(id.c_str());
      double read_bw = 0, write_bw = 0, read_write_bw = 0;
      int s = GetMemReadWrite(static_cast<uint32_t>(dv_ind), DF_ALL, kWindowMs, read_bw, write_bw, read_write_bw);
      // The first failed measurement ends all rounds. Items collected before it are still appended
      // by done.
      if (s != 0)
        return done(static_cast<smiStatus>(s));
      // One item per measurement, so with several rounds a device appears several times in the
      // list, in the order measured.
      if (print_format != PRINT_NORMAL) {
        fields.Item("Bandwidth")
            .Add("ZMU", std::to_string(dv_ind))
            .Add("R (MB/s)", GetFloatString(read_bw, 2))
            .Add("W (MB/s)", GetFloatString(write_bw, 2))
            .Add("R_W (MB/s)", GetFloatString(read_write_bw, 2));
        continue;
      }
      utils::Print(utils::kLogInfo, "ZMU[" + std::to_string(dv_ind) + "]\t: Bandwidth : R: " +
                                        FillBwString(read_bw, kField) + "W: " + FillBwString(write_bw, kField) +
                                        "R_W: " + FillBwString(read_write_bw, kField) + "\n");
    }
  }
  return done(SMI_STATUS_SUCCESS);
}
