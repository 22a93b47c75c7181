// The topology snapshot's timer run and the topology request.
#include "qxmgr/cmdserver.h"
#include "qxmgr/topology_snapshot.h"
#include "util/lwlogger.h"

void CmdServer::EncodeTopology() {
  std::lock_guard<std::mutex> guard(access_lock_);
  const TopologyEncodeResult result =
      EncodeTopologySnapshot(topology_, ecc_mode_, topo_mem_, lock_mem_, topology_names_);
  if (result == TOPO_ENCODE_FAILED) {
    const int wait = topo_failed_encodes_ >= 6 ? kMaxTopologyRetryTicks : 1 << topo_failed_encodes_;
    ++topo_failed_encodes_;
    topo_ticks_to_retry_ = wait - 1;
    LW_WARNING("The device topology encode failed %d time(s) in a row, trying again in %d ms\n",
               topo_failed_encodes_, wait * topology_period_ms_);
    return;
  }
  topo_failed_encodes_ = 0;
  topo_ticks_to_retry_ = 0;
  if ((result == TOPO_ENCODE_WRITTEN || topo_reply_ == nullptr) && topo_mem_.GetShareMemory() != nullptr) {
    std::unique_ptr<char[]> packed =
        PackCommand(CTYPE_GET_TOPO_INFO, topo_mem_.GetShareMemory(), topo_mem_.GetShareMemorySize());
    // Without memory for it the requests are answered by copies instead.
    try {
      topo_reply_ = packed == nullptr ? nullptr
                                      : std::make_shared<const std::string>(
                                            packed.get(), QXMGR_CMD_HEADER_SIZE + topo_mem_.GetShareMemorySize());
    } catch (const std::bad_alloc &) {
      topo_reply_ = nullptr;
    }
  }
  if (result == TOPO_ENCODE_WRITTEN && topo_status_.load() != SRV_STATUS_SUCCESS)
    topo_status_.store(SRV_STATUS_SUCCESS, std::memory_order_seq_cst);
}

void CmdServer::TickTopology() {
  {
    std::lock_guard<std::mutex> guard(access_lock_);
    if (topo_ticks_to_retry_ > 0) {
      --topo_ticks_to_retry_;
      return;
    }
  }
  EncodeTopology();
}

bool CmdServer::HandleGetTopoInfo(int pid, const Command *cmd) {
  std::lock_guard<std::mutex> guard(access_lock_);
  if (topology_.IsTopologyExist() && topo_status_.load() == SRV_STATUS_SUCCESS &&
      topo_mem_.GetShareMemory() != nullptr) {
    if (topo_reply_ != nullptr) return SendMessage(pid, CTYPE_GET_TOPO_INFO, topo_reply_);
    return SendCommand(pid, CTYPE_GET_TOPO_INFO, topo_mem_.GetShareMemory(), topo_mem_.GetShareMemorySize());
  }
  return SendErrorCommand(pid, SRV_STATUS_TOPO_NOT_INIT);
}
