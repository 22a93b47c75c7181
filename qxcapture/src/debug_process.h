// The process run modes of the capture tool: the whole capture of a hung GPU
// program into a directory and its archive, a memory read through the
// debugger, the ring and context-save-area file decoders, and the MEC and
// SDMA status dumps.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "qxcapture/src/gfx_common.h"
#include "qxcapture/src/register/reg_manager.h"

struct ProcessOptions {
  int pid = 0;
  int size = 0;
  int vgpr_gran = 0;
  bool dump_all = false;
  bool dump_back_trace = false;
  bool dump_mec_status = false;
  bool dump_sdma_status = false;
  std::string address;
  std::string aql_ring;
  std::string sdma_ring;
  std::string context_buffer;
};

class ProcessInfo {
 public:
  ProcessInfo() : reg_mgr_(REGRW_DRV) {}
  virtual ~ProcessInfo() = default;

  bool Capture(const ProcessOptions &options, bool no_driver);
  bool IsGpuProcess(int pid);
  bool CaptureProcessInfo(int pid);
  bool BackTrace(int pid, std::string &back_trace);
  bool ReadMemory(int pid, const std::string &address, int size);
  bool CaptureMecStatus(int node, std::string &info);
  bool CaptureSdmaStatus(int node, std::string &info);
  bool ParseAql(const std::string &path);
  bool ParseSdma(const std::string &path);
  bool ParseCWSR(const std::string &path, int vgpr_gran);
  bool GenWaveInfo(const WaveStateInfo *wave_state, std::string &info);

  // Runs argv[0] (found through PATH) and waits for it: never through a
  // shell.  Standard output goes to `output_file` when it is given, else it
  // is appended to `result` when that is given.  True when it started.
  static bool ExecCommand(const std::vector<std::string> &argv, std::string *result = nullptr,
                          const std::string &output_file = "");
  static bool CopyDirectory(const std::string &src, const std::string &dst);

  RegManager &reg_mgr() { return reg_mgr_; }

 private:
  std::vector<std::string> DebuggerArgs(int pid) const;

  RegManager reg_mgr_;
};
