// The selected die, its SMN wrappers and MP0 requests.
#include "qxflash/interface.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "platform/delay/delay.h"
#include "platform/pci/pci.h"
#include "qxflash/base.h"
#include "qxflash/libsmn.h"

// The programs' contents are the device's; this build carries placeholders
// of their sizes, which the request protocol depends on.
const uint8_t stage2_regrw[584] = {};
const uint8_t nesta_regrw[613] = {};
const uint8_t stage2_unlock[460] = {};

namespace {

uint8_t current_dieid = 0;

constexpr uint32_t kMp0Enable = 0x3810A04, kMp0Load = 0x3810A40;
constexpr uint32_t kMp0BufLo = 0x3810A44, kMp0BufHi = 0x3810A48;
constexpr uint32_t kMp0TargetLo = 0x3810A54, kMp0TargetHi = 0x3810A50;
constexpr uint32_t kMp0Mode = 0x3810A58, kMp0Value = 0x3810A5C;
constexpr uint32_t kMp0ResultLo = 0x38109C8, kMp0ResultHi = 0x38109CC;
constexpr uint32_t kChunk = 4096;

// Reads the load status up to 11 times, 200 us after each busy read.
bool WaitTaken() {
  for (int i = 0; i < 11; ++i) {
    if (smn_read32(kMp0Load) == 0)
      return true;
    platform::DelayUs(200);
  }
  ZMU_ERROR("VBIOS not support!\n\n");
  return false;
}

[[noreturn]] void OutOfMemory(const char *func, int line) {
  printf("ERROR: malloc fail %s %d !\n", func, line);
  exit(-1);
}

}  // namespace

void set_dieid(uint8_t die) { current_dieid = die; }
uint8_t get_dieid() { return current_dieid; }

uint32_t smn_read32(uint32_t addr) { return SmnRead(current_dieid, addr); }
uint16_t smn_read16(uint32_t addr) { return SmnRead16(current_dieid, addr); }
uint8_t smn_read8(uint32_t addr) { return SmnRead8(current_dieid, addr); }
int smn_write32(uint32_t addr, uint32_t value) { return SmnWrite32(current_dieid, addr, value); }
int smn_write16(uint32_t addr, uint16_t value) { return SmnWrite16(current_dieid, addr, value); }
int smn_write8(uint32_t addr, uint8_t value) { return SmnWrite8(current_dieid, addr, value); }
uint64_t mem_read(uint64_t addr) { return memRead(current_dieid, addr); }
uint64_t mem_write(uint64_t addr, uint64_t value) { return memWrite(current_dieid, addr, value); }

SmnHold::SmnHold() : die_(current_dieid) { PCIESmnHold(die_); }
SmnHold::~SmnHold() { PCIESmnRelease(die_); }

void smn_write_field(int, uint32_t reg, uint32_t mask, uint32_t value) {
  const uint32_t old = smn_read32(reg * 4);
  smn_write32(reg * 4, (value & mask) | (old & ~mask));
}

void smn_writemp0_field(int, uint32_t reg, uint32_t mask, uint32_t value) {
  const uint32_t old = smn_read32(reg * 4);
  fw_write(reg * 4, (value & mask) | (old & ~mask), 2);
}

int mem_addr_vir2phy(const void *virt, uint64_t *phys) {
  using platform::pci::PhysStatus;
  switch (platform::pci::PhysicalAddress(virt, *phys)) {
    case PhysStatus::kOk:
      return 0;
    case PhysStatus::kOpenFailed:
      ZMU_ERROR("open %s failed\n", platform::pci::kPagemapPath);
      return -1;
    case PhysStatus::kSeekFailed:
      ZMU_ERROR("lseek %s failed\n", platform::pci::kPagemapPath);
      return -1;
    case PhysStatus::kReadFailed:
      ZMU_ERROR("read %s failed\n", platform::pci::kPagemapPath);
      return -1;
    case PhysStatus::kNotPresent:
      ZMU_ERROR("page is not present\n");
      return -1;
  }
  return -1;
}

int action_loadfw_struct(const uint8_t *program, uint32_t size) {
  // The device reads the program area by its physical address, so the page
  // stays locked in memory while the device may read it.
  uint8_t *buffer = static_cast<uint8_t *>(calloc(1, 3 * kChunk));
  if (buffer == nullptr)
    OutOfMemory(__func__, __LINE__);
  uint8_t *area = reinterpret_cast<uint8_t *>(
      (reinterpret_cast<uintptr_t>(buffer) & ~static_cast<uintptr_t>(kChunk - 1)) + kChunk);
  const bool locked = mlock(area, kChunk) == 0;
  uint64_t phys = 0;
  int status = 0;
  if (mem_addr_vir2phy(area, &phys) != 0) {
    status = -1;
  } else {
    smn_write32(kMp0BufLo, static_cast<uint32_t>(phys));
    smn_write32(kMp0BufHi, static_cast<uint32_t>(phys >> 32));
    smn_write32(kMp0Enable, 1);
    smn_write32(kMp0Load, 0);
    const uint32_t total = (size + 3) & ~3u;
    uint32_t done = 0;
    while (status == 0 && total - done >= kChunk) {
      memcpy(area, program + done, kChunk);
      smn_write32(kMp0Load, 0x80000000 + kChunk * 0x8000);
      status = WaitTaken() ? 0 : -1;
      done += kChunk;
    }
    if (status == 0) {
      const uint32_t rest = total - done;
      if (rest == 0) {
        smn_write32(kMp0Load, 0xDEAD);
      } else {
        memset(area, 0, kChunk);
        memcpy(area, program + done, std::min(rest, size - done));
        smn_write32(kMp0Load, 0x80000000 + rest * 0x8000);
        platform::DelayUs(2000);
        status = WaitTaken() ? 0 : -1;
      }
    }
  }
  if (locked)
    munlock(area, kChunk);
  free(buffer);
  return status;
}

namespace {

// One register request; the result word is locked while MP0 may store it.
int Request(uint64_t addr, uint32_t value, uint32_t mode, bool is_write, uint32_t *result) {
  uint32_t *word = static_cast<uint32_t *>(aligned_alloc(kChunk, kChunk));
  if (word == nullptr)
    OutOfMemory(__func__, __LINE__);
  memset(word, 0, kChunk);
  const bool locked = mlock(word, kChunk) == 0;
  uint64_t phys = 0;
  int status = -1;
  if (mem_addr_vir2phy(word, &phys) == 0) {
    smn_write32(kMp0TargetLo, static_cast<uint32_t>(addr));
    smn_write32(kMp0TargetHi, static_cast<uint32_t>(addr >> 32));
    smn_write32(kMp0Mode, mode);
    if (is_write)
      smn_write32(kMp0Value, value);
    smn_write32(kMp0ResultLo, static_cast<uint32_t>(phys));
    smn_write32(kMp0ResultHi, static_cast<uint32_t>(phys >> 32));
    const uint16_t device = ainfo.barg[current_dieid % kMaxAdapters].device_id;
    const bool nesta = device == 0x6310 || device == 0x6320;
    status = nesta ? action_loadfw_struct(nesta_regrw, sizeof nesta_regrw)
                   : action_loadfw_struct(stage2_regrw, sizeof stage2_regrw);
    if (status == 0) {
      platform::DelayUs(100);
      *result = *static_cast<volatile uint32_t *>(word);
    }
  }
  if (locked)
    munlock(word, kChunk);
  free(word);
  return status;
}

}  // namespace

uint32_t fw_read(uint64_t addr, uint32_t mode) {
  uint32_t value = 0;
  return Request(addr, 0, mode, false, &value) == 0 ? value : 0xFFFFFFFF;
}

int fw_write(uint64_t addr, uint32_t value, uint32_t mode) {
  uint32_t ignored = 0;
  return Request(addr, value, mode, true, &ignored) == 0 ? 0 : -1;
}
