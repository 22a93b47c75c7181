// State of one device's compute micro-engines (MEC with the CP fetcher and
// parser, and the SPI) and of its SDMA engines, sampled from fixed registers
// and appended to a text.
#pragma once

#include <string>

#include "qxcapture/src/register/reg_manager.h"

class MecInfo {
 public:
  MecInfo(int n, RegManager &reg_mgr);
  virtual ~MecInfo() = default;

  bool CpcF32mtCheck(std::string &out);
  bool DispatchCheck(std::string &out);
  bool SpiCheck(std::string &out);
  bool CheckMapQueue(std::string &out);
  bool CpfHqdCheck(std::string &out);
  bool CpfFetcherCheck(std::string &out);
  bool TraversalWRptrCheck(std::string &out);
  bool CpcParserCheck(std::string &out);

 private:
  bool Rd(int addr, int &value) { return reg_mgr_.ReadRegister(addr, value); }
  bool Wr(int addr, int value) { return reg_mgr_.WriteRegister(addr, value); }
  bool SelectQueue(int me, int pipe, int queue) { return Wr(0x8088, queue << 8 | me << 2 | pipe); }
  bool SpiSelect(int selector, uint32_t &value);
  bool SpiSe(int se, std::string &out);

  RegManager &reg_mgr_;
  ChipFamily chip_family_ = CHIPF_INVALID;
  int se_cnt_ = 0;
  int cu_cnt_ = 0;
};

class SdmaInfo {
 public:
  SdmaInfo(int n, RegManager &reg_mgr);
  virtual ~SdmaInfo() = default;
  bool SdmaMonitor(std::string &out);

 private:
  RegManager &reg_mgr_;
  ChipFamily chip_family_ = CHIPF_INVALID;
  int sdma_cnt_ = 2;
};
