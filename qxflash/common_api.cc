// Board types, OPNs, DRM minors and resets.
#include "qxflash/common_api.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/delay/delay.h"
#include "platform/paths/paths.h"
#include "platform/reboot/reboot.h"
#include "qxflash/base.h"
#include "qxflash/interface.h"

namespace {

int current_dev_type = 0;

constexpr uint32_t kOpnPrimary = 0x5D5C4, kOpnSecondary = 0x5D6D0;
constexpr uint32_t kGpioControl = 0x5A510, kGpioState = 0x5A514;
constexpr uint32_t kMp1ResetControl = 0x3A0008C;
constexpr uint32_t kVbiosResetDone = 0x3B10A68, kVbiosResetKick = 0x3B10A08;

const uint16_t devid_opn_table[15][2] = {
    {0x51B7, 0x8180}, {0x52B7, 0x8182}, {0x53B7, 0x8186}, {0x54B7, 0x8176}, {0x55B7, 0x8171},
    {0x56B7, 0x8181}, {0x57B7, 0x8185}, {0x58B7, 0x8178}, {0x59B7, 0x8174}, {0x61B7, 0x8285},
    {0x62B7, 0x8275}, {0x6210, 0x8277}, {0x6211, 0x8278}, {0x6320, 0x8377}, {0x6310, 0x8385}};

bool InRange(uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; }
uint16_t Upper(uint32_t reg) { return static_cast<uint16_t>(reg >> 16); }
uint16_t Lower(uint32_t reg) { return static_cast<uint16_t>(reg & 0xFFFF); }
bool TopIsEight(uint32_t reg) { return (reg >> 28) == 8; }

}  // namespace

int drv_get_devtype_via_opn(uint16_t opn) {
  if (InRange(opn, 0x8100, 0x81FF))
    return BOARD_ORVIK;
  if (opn == 0x8275 || opn == 0x8285)
    return BOARD_QZ40;
  if (opn == 0x8277 || opn == 0x8278 || opn == 0x8375)
    return BOARD_QZ40_AI;
  if (opn == 0x8377 || opn == 0x8385)
    return BOARD_VQL;
  printf("ERROR: Unrecognized ZMU board (OPN: 0x%x) \n", opn);
  return BOARD_UNKNOWN;
}

int drv_get_devtype_via_devid(uint16_t devid) {
  if (devid == 0x61B7 || devid == 0x62B7)
    return BOARD_QZ40;
  if (devid == 0x6310 || devid == 0x6320)
    return BOARD_VQL;
  return BOARD_ORVIK;
}

int drv_set_board_device_type(int type) {
  if (type == 2 || type == 3)
    current_dev_type = 2;
  else if (type == 4)
    current_dev_type = 3;
  else if (type == 1)
    current_dev_type = 1;
  return current_dev_type;
}

int drv_get_board_device_type() { return current_dev_type; }

int drv_read_gpio_board_type(int *code) {
  smn_write32(kGpioControl, smn_read32(kGpioControl) & ~3u);
  int samples[3];
  for (int &s : samples) {
    platform::DelayUs(50000);
    s = static_cast<int>(smn_read32(kGpioState) & 3);
  }
  if (samples[0] != samples[1] || samples[1] != samples[2])
    return -1;
  *code = samples[0];
  return 0;
}

uint16_t drv_read_chip_opn_reg_valu(int die) {
  set_dieid(static_cast<uint8_t>(die));
  const uint32_t primary = smn_read32(kOpnPrimary);
  if (TopIsEight(primary) && InRange(Upper(primary), 0x8201, 0x84FF))
    return Upper(primary);
  if (!TopIsEight(primary) && InRange(Lower(primary), 0x8201, 0x84FF))
    return Upper(primary) != 0 ? Upper(primary) : static_cast<uint16_t>(primary);
  const uint32_t secondary = smn_read32(kOpnSecondary);
  if (TopIsEight(secondary) && InRange(Upper(secondary), 0x8101, 0x81FF))
    return Upper(secondary);
  if (!TopIsEight(secondary) && InRange(Lower(secondary), 0x8101, 0x81FF))
    return Upper(secondary) != 0 ? Upper(secondary) : static_cast<uint16_t>(secondary);
  if (!TopIsEight(secondary) && Lower(secondary) == 0) {
    printf("[WARNING]Efuse did not burn. ");
    return 0;
  }
  printf("ERROR: Unrecognized adapter(opn reg: 0x%x). \n",
         TopIsEight(secondary) ? Upper(secondary) : Lower(secondary));
  return 0;
}

uint16_t drv_devid_to_opn(uint16_t devid) {
  for (const auto &row : devid_opn_table)
    if (row[0] == devid)
      return row[1];
  return 0;
}

uint16_t drv_get_real_board_opn(int die) {
  ainfo_t info;
  return_ainfo(&info);
  if (info.count > 8 || die >= info.count || die < 0) {
    printf("ERROR: current support ZMU num %d, get Zmu[index: %d] opnInfo. \n", info.count, die);
    return 0;
  }
  set_dieid(static_cast<uint8_t>(die));
  const uint32_t primary = smn_read32(kOpnPrimary);
  const uint16_t p = TopIsEight(primary) ? Upper(primary) : Lower(primary);
  if (InRange(p, 0x8201, 0x84FF))
    return p;
  const uint32_t secondary = smn_read32(kOpnSecondary);
  const uint16_t s = TopIsEight(secondary) ? Upper(secondary) : Lower(secondary);
  if (InRange(s, 0x8101, 0x81FF))
    return s;
  if (TopIsEight(secondary) || s != 0)
    printf("ERROR: Unrecognized adapter(opn reg: 0x%x). \n", s);
  const uint16_t devid = info.barg[die].device_id;
  printf("[WARNING]Efuse did not burn. Get Vbios Board device id: 0x%02x \n", devid);
  const uint16_t opn = drv_devid_to_opn(devid);
  if (opn == 0)
    printf("ERROR: Unrecognized adapter deviceId. ");
  return opn;
}

int zmu_get_drv_dev_index(int die, int *minor) {
  ainfo_t info;
  return_ainfo(&info);
  const char *bus_id = die >= 0 && die < kMaxAdapters ? info.barg[die].bus_id : "";
  for (int m = 1; m <= 8; ++m) {
    char dir[64];
    snprintf(dir, sizeof dir, "/sys/kernel/debug/dri/%d", m);
    struct stat st;
    if (stat(platform::Resolve(dir).c_str(), &st) != 0)
      continue;
    const std::string name_path = platform::Resolve(std::string(dir) + "/name");
    FILE *f = fopen(name_path.c_str(), "re");
    char line[256] = {};
    if (f == nullptr || fgets(line, sizeof line, f) == nullptr) {
      printf("Failed to read driver device name. \n%s\n", strerror(errno));
      if (f != nullptr)
        fclose(f);
      continue;
    }
    fclose(f);
    const char *dev = strstr(line, "dev=");
    const char *colon = dev != nullptr ? strchr(dev, ':') : nullptr;
    if (colon == nullptr)
      continue;
    std::string after(colon + 1);
    const size_t blank = after.find_first_of(" \n", after.size() > 1 ? 1 : 0);
    if (blank != std::string::npos)
      after.resize(blank);
    if (after.size() > 64)
      after.resize(64);
    if (after == bus_id) {
      *minor = m;
      return 1;
    }
  }
  printf("Waring: ZMU(idx: %d) unable to obtain the corresponding device index, Maybe driver "
         "unmounted!\n",
         die);
  return 0;
}

void drv_reset_board(int minor) {
  char path[96];
  snprintf(path, sizeof path, "/sys/kernel/debug/dri/%d/amdgpu_gpu_recover", minor);
  FILE *f = fopen(platform::Resolve(path).c_str(), "re");
  if (f == nullptr) {
    perror("Error opening file");
    return;
  }
  char buf[256];
  (void)!fread(buf, 1, sizeof buf, f);
  fclose(f);
}

int reset_mp1_via_mp0() {
  const uint32_t control = fw_read(kMp1ResetControl, 1);
  platform::DelayUs(100000);
  if (fw_write(kMp1ResetControl, control | 2, 2) != 0) {
    printf("ERROR: Reset MP1 Failed! \n");
    return -1;
  }
  if (fw_write(kMp1ResetControl, control & ~2u, 2) != 0) {
    printf("ERROR: Reset MP1 failed! \n");
    return -1;
  }
  printf("Reset MP1 by MP0 success!\n");
  return 0;
}

void zmu_reset_board(int die) {
  printf("---------------- Reset ZMU%d Start ------------- \n", die);
  int minor = 0;
  if (zmu_get_drv_dev_index(die, &minor)) {
    printf("Driver reset ZMU device(dieid:%d, dev_id:%d)...\n", die, minor);
    fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) {
      printf("ERROR: Fork process failed. Reset ZMU card Failed! ");
    } else if (pid == 0) {
      drv_reset_board(minor);
      _exit(0);
    } else {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      printf("SUCCESS: Reset process Complete. Reset ZMU card success! ");
    }
  } else {
    printf("Smn reset ZMU board(dieid:%d): \n", die);
    set_dieid(static_cast<uint8_t>(die));
    if (reset_mp1_via_mp0() == 0) {
      smn_write32(kVbiosResetDone, 0);
      smn_write32(kVbiosResetKick, 100);
      bool done = false;
      for (int i = 0; i < 20 && !done; ++i) {
        platform::DelayUs(500000);
        printf(".");
        done = smn_read32(kVbiosResetDone) != 0;
      }
      printf("\n%s", done ? "Smn reset zmu board successful! " : "ERROR: Wait vbios reset done timeout! ");
    }
  }
  printf("----------------------------------------------------------------\n\n");
}

void reboot_board_system() {
  printf("---------------- System reboot Start ------------- ");
  fflush(stdout);
  platform::DelayUs(200);
  const int err = platform::RebootHost();
  if (err != 0) {
    errno = err;
    perror("Error: reboot the board system");
  }
}
