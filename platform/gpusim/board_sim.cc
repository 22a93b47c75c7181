// The simulated board: SPI-NOR flash behind the ROM controller, SMU and MP0
// mailboxes, scripted registers, and the directory a board is kept in.
#include "platform/gpusim/board_sim.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace platform::sim {

namespace {

// ROM controller.
constexpr uint32_t kRomClock = 0x5A380, kRomMirror = 0x5A384;
constexpr uint32_t kRomDirectAddr = 0x5A390, kRomDirectData = 0x5A394;
constexpr uint32_t kRomControl = 0x5A39C, kRomDone = 0x5A3A0, kRomCommand = 0x5A3A4;
// The data window is 0x100 bytes, 64 registers of four bytes, which matches the 256-byte limit in
// RomTransfer.
constexpr uint32_t kRomData = 0x5A3A8, kRomDataEnd = 0x5A4A8;
constexpr uint32_t kRomMirrorBase = 0x1100000;
// SMU mailboxes and the power-management firmware.
constexpr uint32_t kSmuMsgA = 0x3B10530, kSmuArgA = 0x3B109C4, kSmuRespA = 0x3B1057C;
constexpr uint32_t kSmuMsgB = 0x3B10A30, kSmuArgB = 0x3B109A4, kSmuRespB = 0x3B109A8;
constexpr uint32_t kVbiosResetKick = 0x3B10A08, kVbiosResetDone = 0x3B10A68;
// MP0 mailbox.
constexpr uint32_t kMp0Load = 0x3810A40;
// Addresses wider than a register are split in two: high 1 and low 0x10 mean 0x100000010.
constexpr uint32_t kMp0TargetHi = 0x3810A50, kMp0TargetLo = 0x3810A54;
constexpr uint32_t kMp0Mode = 0x3810A58, kMp0Value = 0x3810A5C;
constexpr uint32_t kMp0ResultLo = 0x38109C8, kMp0ResultHi = 0x38109CC;

// Device times of the flash, for the simulated bus time.
constexpr uint64_t kPageProgramUs = 700, kPageReadUs = 70, kBlockEraseUs = 150000,
                   kSectorEraseUs = 45000;

// Base 0 accepts 0x-prefixed hex as well as decimal. stoul throws when there is no number, which
// ParseBoardScript turns into its "bad number" error.
uint32_t Number(const std::string &s) { return static_cast<uint32_t>(std::stoul(s, nullptr, 0)); }

}  // namespace

// The storage belongs to the caller and must outlive this object. programmed_ holds one count per
// 256-byte page.
SpiNor::SpiNor(uint8_t *storage, uint32_t size, uint32_t jedec)
    : storage_(storage), size_(size), jedec_(jedec), programmed_(size / 256, 0) {}

// Starts an operation that lasts for busy_reads_ status reads. With 2, two reads show the busy bit
// and the third shows it clear; 0 finishes at once, and a negative count never finishes.
void SpiNor::Busy() {
  status1_ |= 1;
  busy_left_ = busy_reads_;
  status1_ &= static_cast<uint8_t>(~2u);  // the latch clears when the operation starts
  if (busy_left_ == 0)
    status1_ &= static_cast<uint8_t>(~1u);
}

// Needs the write-enable latch (bit 1) set and the busy bit (bit 0) clear; otherwise the command
// is dropped and not counted.
void SpiNor::Erase(uint32_t address, uint32_t size) {
  if (!(status1_ & 2) || (status1_ & 1))
    return;
  // Rounds down to the erase unit: address 0x12345 with size 0x1000 starts at 0x12000.
  const uint32_t start = address / size * size;
  // With a protection bit (0x7C) set the bytes stay as they are, but the erase is still counted,
  // takes time and uses up the latch.
  if ((status1_ & 0x7C) == 0 && start < size_) {
    memset(storage_ + start, 0xFF, std::min(size, size_ - start));
    // Erased pages start again at zero, so their next program is not counted as a reprogram.
    for (uint32_t p = start / 256; p < (start + size) / 256 && p < programmed_.size(); ++p)
      programmed_[p] = 0;
  }
  ++stats_.erases;
  stats_.device_us += size >= 0x10000 ? kBlockEraseUs : kSectorEraseUs;
  Busy();
}

// Runs one flash command. rx is cleared first, so a command that returns fewer bytes than asked
// leaves zeros, and the address wraps at the flash size.
void SpiNor::Transfer(uint8_t opcode, uint32_t address, const uint8_t *tx, uint32_t tx_len,
                      uint8_t *rx, uint32_t rx_len) {
  memset(rx, 0, rx_len);
  address %= size_;
  // Reset takes two commands in a row, 0x66 then 0x99; any other command in between cancels the
  // first.
  if (opcode != 0x99)
    reset_enabled_ = false;
  switch (opcode) {
    case 0x06:
      if (!(status1_ & 1))
        status1_ |= 2;
      break;
    case 0x04:
      if (!(status1_ & 1))
        status1_ &= static_cast<uint8_t>(~2u);
      break;
    case 0x05:
      ++stats_.status_reads;
      // The status is copied out before the countdown, so the read that ends the operation still
      // reports busy.
      if (rx_len > 0)
        rx[0] = status1_;
      if ((status1_ & 1) && busy_left_ > 0 && --busy_left_ == 0)
        status1_ &= static_cast<uint8_t>(~1u);
      break;
    case 0x35:
      if (rx_len > 0)
        rx[0] = status2_;
      break;
    case 0x01:
      if ((status1_ & 2) && tx_len > 0) {
        // Bits 0 and 1 are state, not settings, so the written value cannot set them; Busy then
        // handles both.
        status1_ = static_cast<uint8_t>(tx[0] & 0xFC);
        Busy();
      }
      break;
    case 0x9F:
      // The id goes out lowest byte first: 0x030201 is received as 01, 02, 03.
      for (uint32_t i = 0; i < rx_len && i < 3; ++i)
        rx[i] = static_cast<uint8_t>(jedec_ >> (8 * i));
      break;
    case 0x03:
      for (uint32_t i = 0; i < rx_len; ++i)
        rx[i] = storage_[(address + i) % size_];
      ++stats_.page_reads;
      stats_.device_us += kPageReadUs;
      break;
    case 0x02: {
      if (!(status1_ & 2) || (status1_ & 1))
        break;
      const uint32_t page = address / 256;
      if ((status1_ & 0x7C) == 0) {
        // A program wraps inside its page and can only clear bits.
        for (uint32_t i = 0; i < tx_len; ++i) {
          // Four bytes at 0x1FE land at 0x1FE, 0x1FF, 0x100 and 0x101, not in the next page.
          const uint32_t at = page * 256 + (address + i) % 256;
          // The AND can turn ones into zeros only. At the stuck address bit 0 is forced to one in
          // the mask, so a program cannot clear it.
          storage_[at] &= static_cast<uint8_t>(tx[i] | (at == stuck_bit_ ? 1 : 0));
        }
        // A nonzero old count means the page was programmed before and not erased since.
        if (programmed_[page]++)
          ++stats_.reprogrammed_pages;
      }
      ++stats_.page_programs;
      stats_.device_us += kPageProgramUs;
      Busy();
      break;
    }
    case 0x20:
      Erase(address, 0x1000);
      break;
    case 0x52:
      Erase(address, 0x8000);
      break;
    case 0xD8:
      Erase(address, 0x10000);
      break;
    case 0xC7:
    case 0x60:
      Erase(0, size_);
      break;
    case 0x66:
      reset_enabled_ = true;
      break;
    case 0x99:
      if (reset_enabled_) {
        status1_ &= static_cast<uint8_t>(~2u);
        reset_enabled_ = false;
      }
      break;
    default:
      break;
  }
}

// Reads one setting per line, ignoring blank lines and text after '#'. It stops at the first bad
// line, leaving the settings of earlier lines in script, so a caller should use script only when
// this returns true.
bool ParseBoardScript(const std::string &text, BoardScript &script, std::string &error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos)
      line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;)
      w.push_back(x);
    if (w.empty())
      continue;
    try {
      const std::string &key = w[0];
      if (key == "smn" && w.size() == 3)
        script.registers[Number(w[1])] = Number(w[2]);
      else if (key == "reads" && w.size() >= 3) {
        // Several lines for one address extend the same sequence. The size test above guarantees
        // at least one value, which BoardSim::Read relies on.
        auto &seq = script.read_sequences[Number(w[1])];
        for (size_t i = 2; i < w.size(); ++i)
          seq.push_back(Number(w[i]));
      } else if (key == "smu-version" && w.size() == 2)
        script.smu_version = Number(w[1]);
      else if (key == "smu" && w.size() == 4 && (w[1] == "A" || w[1] == "B"))
        script.smu_answers[{w[1][0], Number(w[2])}] = Number(w[3]);
      else if (key == "jedec" && w.size() == 2)
        script.jedec = Number(w[1]);
      else if (key == "status1" && w.size() == 2)
        script.status1 = static_cast<uint8_t>(Number(w[1]));
      else if (key == "flash-busy" && w.size() == 2)
        script.busy_reads = static_cast<int>(Number(w[1]));
      else if (key == "flash-stuck" && w.size() == 1)
        script.busy_reads = -1;
      else if (key == "flash-stuck-bit" && w.size() == 2)
        script.stuck_bit = Number(w[1]);
      else if (key == "rom-never-done" && w.size() == 1)
        script.rom_never_done = true;
      else if (key == "mp0-refuses" && w.size() == 1)
        script.mp0_refuses = true;
      else if (key == "vbios-reset-never-done" && w.size() == 1)
        script.vbios_reset_never_done = true;
      else {
        // A known key with the wrong number of words ends up here too.
        error = "line " + std::to_string(number) + ": unknown setting '" + line + "'";
        return false;
      }
    } catch (const std::exception &) {
      error = "line " + std::to_string(number) + ": bad number in '" + line + "'";
      return false;
    }
  }
  return true;
}

// nor_ and flash_bytes_ share the same bytes, so what the ROM controller programs shows at once in
// the direct window and the mirror.
BoardSim::BoardSim(const BoardScript &script, uint8_t *flash)
    : script_(script), flash_bytes_(flash), nor_(flash, kFlashSize, script.jedec),
      regs_(script.registers) {
  nor_.set_status1(script.status1);
  nor_.set_busy_reads(script.busy_reads);
  nor_.set_stuck_bit(script.stuck_bit);
}

bool BoardSim::Read(uint32_t address, uint32_t &value, const Space &plain) {
  if (auto seq = script_.read_sequences.find(address); seq != script_.read_sequences.end()) {
    size_t &pos = sequence_pos_[address];
    // The last value repeats: a sequence 1 2 3 reads as 1, 2, 3, 3 and so on.
    value = seq->second[std::min(pos, seq->second.size() - 1)];
    ++pos;
    return true;
  }
  if (address == kRomDirectData) {
    // Rounds down to a whole word, so offset 7 returns bytes 4 to 7.
    const uint32_t a = regs_[kRomDirectAddr] % kFlashSize & ~3u;
    memcpy(&value, flash_bytes_ + a, 4);
    return true;
  }
  if (address >= kRomMirrorBase && address < kRomMirrorBase + kFlashSize) {
    memcpy(&value, flash_bytes_ + (address - kRomMirrorBase), 4);
    return true;
  }
  if (address == kMp0Load && script_.mp0_refuses) {
    auto it = regs_.find(kMp0Load);
    // A refused load stays readable as pending, since Mp0Load did not clear it; 0xDEAD reads as 0
    // instead.
    value = it != regs_.end() && it->second != 0 && it->second != 0xDEAD ? it->second : 0;
    return true;
  }
  // Every other register of the board is plain storage.
  auto it = regs_.find(address);
  value = it != regs_.end() ? it->second : 0;
  return true;
}

// Stores the value and runs the action tied to the register before returning, so a result is there
// for the next read. Writes to a register with a scripted sequence are dropped, so they neither
// alter the sequence nor start an action.
bool BoardSim::Write(uint32_t address, uint32_t value, const Space &plain) {
  if (script_.read_sequences.count(address))
    return true;
  switch (address) {
    case kRomControl:
      regs_[address] = value;
      RomTransfer(plain);
      return true;
    case kSmuMsgA:
      regs_[address] = value;
      SmuMessageWritten('A', kSmuMsgA, kSmuArgA, kSmuRespA, value);
      return true;
    case kSmuMsgB:
      regs_[address] = value;
      SmuMessageWritten('B', kSmuMsgB, kSmuArgB, kSmuRespB, value);
      return true;
    case kVbiosResetKick:
      regs_[address] = value;
      if (value != 0 && !script_.vbios_reset_never_done)
        regs_[kVbiosResetDone] = 1;
      return true;
    case kMp0Load:
      regs_[address] = value;
      Mp0Load(value, plain);
      return true;
    default:
      break;
  }
  regs_[address] = value;
  return true;
}

// Carries out one flash command from the control, command and data registers. The command and any
// data to send must be in place before control is written, as that write starts the transfer.
void BoardSim::RomTransfer(const Space &plain) {
  ++rom_transfers_;
  const uint32_t control = regs_[kRomControl];
  const uint32_t command = regs_[kRomCommand];
  // The length is capped at the size of the local buffers.
  const uint32_t count = std::min<uint32_t>(control & 0xFFFF, 256);
  const bool is_read = control & (1u << 18);
  uint8_t tx[256] = {}, rx[256] = {};
  if (!is_read) {
    // Byte 4k of the data goes in bits 31-24 of data register k.
    for (uint32_t i = 0; i < count; ++i)
      tx[i] = static_cast<uint8_t>(regs_[kRomData + 4 * (i / 4)] >> (24 - 8 * (i % 4)));
  }
  // The opcode is the low byte and the address the 24 bits above it: 0x123403 is opcode 0x03 at
  // address 0x1234.
  nor_.Transfer(static_cast<uint8_t>(command & 0xFF), command >> 8, tx, is_read ? 0 : count, rx,
                is_read ? count : 0);
  if (is_read) {
    // Data register k holds received bytes 4k to 4k+3, the first one lowest.
    for (uint32_t k = 0; k < (count + 3) / 4; ++k) {
      // A partial word is padded with zeros: 5 bytes fill two registers, the second with one byte
      // of data.
      uint32_t word = 0;
      memcpy(&word, rx + 4 * k, 4);
      regs_[kRomData + 4 * k] = word;
    }
  }
  regs_[kRomDone] = script_.rom_never_done ? 0 : 1;
}

void BoardSim::SmuMessageWritten(char mailbox, uint32_t msg_reg, uint32_t arg_reg,
                                 uint32_t resp_reg, uint32_t msg) {
  // Taken before the version can overwrite the register, so the log keeps the argument the caller
  // sent.
  const uint32_t arg = regs_[arg_reg];
  uint32_t answer = 1;
  if (auto it = script_.smu_answers.find({mailbox, msg}); it != script_.smu_answers.end())
    answer = it->second;
  // Only a successful message 2 returns the version; if the script gives it another answer, the
  // argument register is left alone.
  if (answer == 1 && msg == 2)
    regs_[arg_reg] = script_.smu_version;
  regs_[resp_reg] = answer;
  smu_log_.push_back({mailbox, msg, arg, answer});
}

// Handles a write to the load register. A command counts only if it is 0xDEAD or has bit 31 set;
// the target, mode and value registers must be filled beforehand.
void BoardSim::Mp0Load(uint32_t command, const Space &plain) {
  if (command == 0)
    return;
  // The size sits above bit 14: 0x81240000 gives 0x1240000 / 0x8000 = 584 bytes. 0xDEAD is logged
  // as 0 bytes.
  const uint32_t bytes = command == 0xDEAD ? 0 : (command & 0x7FFFFFFF) / 0x8000;
  if (command != 0xDEAD && !(command & 0x80000000))
    return;
  // Logged before the refusal test, so refused loads appear in the statistics as well.
  mp0_loads_.push_back(bytes);
  if (script_.mp0_refuses)
    return;
  // A zero load register is how an accepted command shows itself to a poller.
  regs_[kMp0Load] = 0;
  // The register programs (584 bytes, 616 sent for the other one) carry out
  // the pending request; any other program has no visible effect here.
  if (bytes != 584 && bytes != 616)
    return;
  const uint64_t target = static_cast<uint64_t>(regs_[kMp0TargetHi]) << 32 | regs_[kMp0TargetLo];
  const uint64_t result = static_cast<uint64_t>(regs_[kMp0ResultHi]) << 32 | regs_[kMp0ResultLo];
  const uint32_t mode = regs_[kMp0Mode];
  uint32_t value = 0;
  switch (mode) {
    case 1:
    case 3:
      // Going through Read and Write gives these requests the same scripted sequences, flash
      // windows and mailbox actions as a direct access.
      Read(static_cast<uint32_t>(target), value, plain);
      break;
    case 2:
    case 4:
      Write(static_cast<uint32_t>(target), regs_[kMp0Value], plain);
      return;
    case 5:
      value = hbm_[target];
      break;
    case 6:
      hbm_[target] = regs_[kMp0Value];
      return;
    default:
      return;
  }
  // Only the read modes get this far; the write modes return above and deliver no result.
  if (result_writer_)
    result_writer_(result, value);
}

StoredBoard::~StoredBoard() {
  // The board works on the mapped flash, so it must go before the mapping does.
  board_.reset();
  if (flash_ != nullptr)
    munmap(flash_, kFlashSize);
}

std::unique_ptr<StoredBoard> StoredBoard::Open(const std::string &dir, std::string &error) {
  std::ifstream conf(dir + "/board.conf");
  if (!conf) {
    error = "no board.conf in " + dir;
    return nullptr;
  }
  std::stringstream text;
  text << conf.rdbuf();
  BoardScript script;
  if (!ParseBoardScript(text.str(), script, error))
    return nullptr;
  // Registers as the previous run left them.
  std::ifstream state(dir + "/state");
  // These values replace those of board.conf for the same address. A missing file adds nothing,
  // and the first malformed entry ends the loop with earlier ones kept.
  for (std::string word; state >> word;) {
    std::string a, v;
    if (word != "smn" || !(state >> a >> v))
      break;
    script.registers[Number(a)] = Number(v);
  }
  const std::string flash_path = dir + "/flash.bin";
  const int fd = open(flash_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // ftruncate gives the file its full size, as touching a mapping beyond the end of a file raises
  // SIGBUS. A newly made file reads as zeros.
  if (fd < 0 || ftruncate(fd, kFlashSize) != 0) {
    error = "cannot open " + flash_path + ": " + strerror(errno);
    if (fd >= 0)
      close(fd);
    return nullptr;
  }
  void *map = mmap(nullptr, kFlashSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  if (map == MAP_FAILED) {
    error = "cannot map " + flash_path + ": " + strerror(errno);
    return nullptr;
  }
  std::unique_ptr<StoredBoard> stored(new StoredBoard);
  stored->dir_ = dir;
  // Set before the board is built, so the destructor unmaps the flash if building it throws.
  stored->flash_ = static_cast<uint8_t *>(map);
  stored->board_ = std::make_unique<BoardSim>(script, stored->flash_);
  return stored;
}

// Rewrites the whole file in the "smn address value" form that Open reads back; the 0x prefix
// makes Number take both as hex.
void StoredBoard::SaveRegisters() {
  std::ofstream state(dir_ + "/state", std::ios::trunc);
  char line[64];
  for (const auto &[a, v] : board_->registers()) {
    snprintf(line, sizeof line, "smn 0x%X 0x%X\n", a, v);
    state << line;
  }
}

void StoredBoard::Save(uint64_t smn_accesses, uint64_t delay_us) {
  SaveRegisters();
  // Statistics are appended, one "run" line followed by its mailbox messages and loads, so earlier
  // runs stay in the file.
  std::ofstream stats(dir_ + "/stats", std::ios::app);
  const SpiNor::Stats &s = board_->flash().stats();
  stats << "run smn=" << smn_accesses << " rom=" << board_->rom_transfers()
        << " programs=" << s.page_programs << " reads=" << s.page_reads << " erases=" << s.erases
        << " status_reads=" << s.status_reads << " reprogrammed=" << s.reprogrammed_pages
        << " device_us=" << s.device_us << " delay_us=" << delay_us << "\n";
  for (const BoardSim::SmuMessage &m : board_->smu_log()) {
    char line[96];
    snprintf(line, sizeof line, "smu %c 0x%X 0x%X -> 0x%X\n", m.mailbox, m.msg, m.arg, m.answer);
    stats << line;
  }
  for (uint32_t bytes : board_->mp0_loads())
    stats << "mp0 " << bytes << "\n";
  // Waits until the changed flash pages are written to the file.
  msync(flash_, kFlashSize, MS_SYNC);
}

}  // namespace platform::sim
