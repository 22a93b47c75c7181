// The topology snapshot's timer run and the topology request.
#include "qxmgr/cmdserver.h"
#include "qxmgr/topology_snapshot.h"

void CmdServer::EncodeTopology() {
  std::lock_guard<std::mutex> guard(access_lock_);
  if (EncodeTopologySnapshot(topology_, ecc_mode_, topo_mem_, lock_mem_, topology_names_) ==
          TOPO_ENCODE_WRITTEN &&
      topo_status_.load() != SRV_STATUS_SUCCESS)
    topo_status_.store(SRV_STATUS_SUCCESS, std::memory_order_seq_cst);
}

bool CmdServer::HandleGetTopoInfo(int pid, const Command *cmd) {
  std::lock_guard<std::mutex> guard(access_lock_);
  if (topology_.IsTopologyExist() && topo_status_.load() == SRV_STATUS_SUCCESS &&
      topo_mem_.GetShareMemory() != nullptr)
    return SendCommand(pid, CTYPE_GET_TOPO_INFO, topo_mem_.GetShareMemory(),
                       topo_mem_.GetShareMemorySize());
  return SendErrorCommand(pid, SRV_STATUS_TOPO_NOT_INIT);
}
