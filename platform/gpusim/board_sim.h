// The board around a simulated device, as the firmware tools reach it over
// SMN: the ROM controller over a SPI-NOR flash, the SMU mailboxes with
// scripted answers, the MP0 mailbox that runs register requests, and plain
// registers (efuse OPN, GPIO, security state, postcodes) with optional
// scripted read sequences.  A board is described by a text file and its
// flash by a 1 MiB image file, so separate tool processes share one board.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::sim {

inline constexpr uint32_t kFlashSize = 0x100000;
inline constexpr uint32_t kJedecGd25q80c = 0x001440C8;

// SPI-NOR chip: status register 1 (bit 0 write in progress, bit 1 write
// enable latch, bits 2-6 block protect), page program that only clears
// bits, sector and block erase, JEDEC identification.
class SpiNor {
 public:
  SpiNor(uint8_t *storage, uint32_t size, uint32_t jedec);

  // One SPI transaction: opcode, 24-bit address, bytes sent, bytes received.
  void Transfer(uint8_t opcode, uint32_t address, const uint8_t *tx, uint32_t tx_len, uint8_t *rx,
                uint32_t rx_len);

  void set_status1(uint8_t s) { status1_ = s; }
  uint8_t status1() const { return status1_; }
  // Status reads that still show the write in progress after an operation;
  // a negative count never clears it.
  void set_busy_reads(int n) { busy_reads_ = n; }
  // A byte whose bit 0 cannot be programmed to 0 (a worn cell).
  void set_stuck_bit(int64_t address) { stuck_bit_ = address; }

  struct Stats {
    uint64_t page_programs = 0, page_reads = 0, erases = 0, status_reads = 0;
    uint64_t reprogrammed_pages = 0;  // pages programmed more than once without an erase
    uint64_t device_us = 0;           // time the chip itself was busy
  };
  const Stats &stats() const { return stats_; }

 private:
  void Busy();
  void Erase(uint32_t address, uint32_t size);

  uint8_t *storage_;
  uint32_t size_;
  uint32_t jedec_;
  uint8_t status1_ = 0, status2_ = 0;
  bool reset_enabled_ = false;
  int busy_reads_ = 0, busy_left_ = 0;
  int64_t stuck_bit_ = -1;
  std::vector<uint8_t> programmed_;  // per page: programmed since its last erase
  Stats stats_;
};

// Scripted parts of a board (from its description file).
struct BoardScript {
  uint32_t jedec = kJedecGd25q80c;
  uint8_t status1 = 0;
  int busy_reads = 0;
  int64_t stuck_bit = -1;
  bool rom_never_done = false;
  bool mp0_refuses = false;
  bool vbios_reset_never_done = false;
  uint32_t smu_version = 0x30500;
  // Answer of a mailbox ('A' or 'B') to a message: 0 never answers, 1
  // success, anything else a failure code.
  std::map<std::pair<char, uint32_t>, uint32_t> smu_answers;
  // Registers whose reads follow a sequence (the last value repeats).
  std::map<uint32_t, std::vector<uint32_t>> read_sequences;
  std::map<uint32_t, uint32_t> registers;
};

// Parses a board description: one setting per line, '#' comments.
//   smn ADDR VALUE | reads ADDR V1 V2 ... | smu-version V | smu A|B MSG ANSWER
//   jedec V | status1 V | flash-busy N | flash-stuck | flash-stuck-bit ADDR | rom-never-done
//   mp0-refuses | vbios-reset-never-done
bool ParseBoardScript(const std::string &text, BoardScript &script, std::string &error);

class BoardSim {
 public:
  // `flash` holds kFlashSize bytes and outlives the board.
  BoardSim(const BoardScript &script, uint8_t *flash);

  // Register space accesses: the board answers every address the device
  // itself does not (its plain registers are the board's).  `plain` reaches
  // the device's own storage.
  struct Space {
    std::function<uint32_t(uint32_t)> read;
    std::function<void(uint32_t, uint32_t)> write;
  };
  bool Read(uint32_t address, uint32_t &value, const Space &plain);
  bool Write(uint32_t address, uint32_t value, const Space &plain);

  // Where MP0 stores a request's result: the "physical" address the tool
  // handed over.  The simulation runs in the tool's process, where that
  // address is the virtual one.
  void SetResultWriter(std::function<void(uint64_t, uint32_t)> w) { result_writer_ = std::move(w); }

  SpiNor &flash() { return nor_; }
  // Every SMU message in order: mailbox, message, argument, answer.
  struct SmuMessage {
    char mailbox;
    uint32_t msg, arg, answer;
  };
  const std::vector<SmuMessage> &smu_log() const { return smu_log_; }
  // Chunk sizes of every MP0 program load, in bytes (0 for the end mark).
  const std::vector<uint32_t> &mp0_loads() const { return mp0_loads_; }
  uint64_t rom_transfers() const { return rom_transfers_; }
  // Plain registers with their current values, for saving the board.
  std::map<uint32_t, uint32_t> &registers() { return regs_; }

 private:
  void RomTransfer(const Space &plain);
  void SmuMessageWritten(char mailbox, uint32_t msg_reg, uint32_t arg_reg, uint32_t resp_reg,
                         uint32_t msg);
  void Mp0Load(uint32_t command, const Space &plain);

  BoardScript script_;
  uint8_t *flash_bytes_;
  SpiNor nor_;
  std::map<uint32_t, uint32_t> regs_;
  std::map<uint32_t, size_t> sequence_pos_;
  std::map<uint64_t, uint32_t> hbm_;
  std::function<void(uint64_t, uint32_t)> result_writer_;
  std::vector<SmuMessage> smu_log_;
  std::vector<uint32_t> mp0_loads_;
  uint64_t rom_transfers_ = 0;
};

// A board kept in a directory: board.conf (the description), flash.bin (the
// flash, mapped shared so its contents outlive the process), state (the
// registers as the last process left them) and stats (one line per run).
class StoredBoard {
 public:
  ~StoredBoard();
  // Null with `error` set when the directory holds no usable board.
  static std::unique_ptr<StoredBoard> Open(const std::string &dir, std::string &error);
  BoardSim &board() { return *board_; }
  // Writes the registers back and appends this run's statistics.
  void Save(uint64_t smn_accesses, uint64_t delay_us);
  // Writes the registers back only.
  void SaveRegisters();

 private:
  StoredBoard() = default;
  std::string dir_;
  uint8_t *flash_ = nullptr;
  std::unique_ptr<BoardSim> board_;
};

}  // namespace platform::sim
