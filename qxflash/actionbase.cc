// Base actions.
#include "qxflash/actionbase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qxflash/base.h"
#include "qxflash/interface.h"
#include "qxflash/misc.h"
#include "qxflash/postcode_analysis.h"

const base_option_t baseaction[9] = {
    {"i", "Displays a list of all present maravel ZMU devices.", 2, action_i, 0},
    {"i=<#>", "Select # target device to apply commands.", 2, action_i, 0},
    {"a", "Select all target device to apply commands.", 0, action_all, 0},
    {"security", "Read security state.", 0, action_read_security, 0},
    {"postcode", "Read PostCode.", 0, action_postcode, 0},
    {"bp", "Read bootcode PostCode.", 0, action_bootcode_postcode, 0},
    {"cunum", "Read cu num.", 0, action_cunum, 0},
    {"substrate", "Read Current Substrate Type.", 2, action_sub, 0},
    {"ctf=<temp>", "Set degree Trigger CTF.", 2, action_ctf, 0},
};

namespace {

uint32_t Hex(const char *s) { return static_cast<uint32_t>(strtoul(s, nullptr, 16)); }

// "address,value" in hexadecimal; false after the message when a part is
// missing.
bool AddressValue(const char *arg, uint64_t &address, uint64_t &value) {
  const char *comma = arg != nullptr ? strchr(arg, ',') : nullptr;
  if (comma == nullptr || comma == arg || comma[1] == 0) {
    printf("[ERROR]: Parsing Command-Line Options!\n");
    return false;
  }
  address = strtoull(arg, nullptr, 16);
  value = strtoull(comma + 1, nullptr, 16);
  return true;
}

bool Missing(const char *arg) {
  if (arg == nullptr || *arg == 0) {
    printf("[ERROR]:\tinput error\n");
    return true;
  }
  return false;
}

// The security processor reaches these SMN ranges at other addresses.
uint64_t Mp0Address(uint64_t address, bool &private_space) {
  private_space = true;
  if (address >= 0x3800000 && address <= 0x3830490)
    return address - 0x800000;
  if (address >= 0x3700000 && address <= 0x3760028)
    return address - 0x500000;
  private_space = false;
  return address;
}

int CountSetBits(uint64_t v) { return __builtin_popcountll(v); }

}  // namespace

void base_addoptions() { ip_addoptions(9, baseaction); }

void base_help() {
  for (const base_option_t &row : baseaction)
    printf("\t-%-17s%s\n", row.name, row.desc);
}

int base_check_action(const char *name, const char *arg) {
  for (const base_option_t &row : baseaction)
    if (strncmp(name, row.name, strlen(name)) == 0) {
      row.handler(arg);
      return 1;
    }
  return 0;
}

int action_i(const char *arg) {
  ainfo_t info;
  return_ainfo(&info);
  if (arg != nullptr) {
    const uint8_t die = static_cast<uint8_t>(atoi(arg));
    if (die >= info.count) {
      printf("[ERROR]:cannot set using zmu %d.\n", die);
      exit(-1);
    }
    set_dieid(die);
    return 1;
  }
  printf("%s %30s\n", "Instance", "Description");
  printf("%s  ", "--------");
  printf("%20s\n", std::string(57, '-').c_str());
  for (int j = 0; j < info.count; ++j) {
    char text[128];
    snprintf(text, sizeof text, "VendorID: 0x%04x DeviceID: 0x%04x (%s)", info.barg[j].vendor_id,
             info.barg[j].device_id, info.barg[j].bus_id);
    printf("%8d  %s\n", info.barg[j].index, text);
  }
  return 1;
}

int action_all(const char *) {
  set_all_node();
  return 0;
}

int action_read_security(const char *) {
  static const char *const kLines[] = {
      "\tSecurity state is UNKnown\n", "\tSecurity state is BLANK\n", "\tSecurity state is PROTO\n",
      "\tSecurity state is Secure\n",  "\tSecurity state is FRA\n",
      "\tSecurity state is NOTRecognized\n"};
  const uint32_t word = fw_read(0x30101C0, 3);
  for (int bit = 16; bit <= 21; ++bit)
    if (word & (1u << bit)) {
      printf("%s", kLines[bit - 16]);
      break;
    }
  return 0;
}

int action_postcode(const char *) {
  const uint32_t code = smn_read32(0x3810050);
  printf("%20s 0x%x\n", "Current postcode: ", code);
  drv_vbios_postcode_analysis(code);
  printf("\n");
  return 0;
}

int action_bootcode_postcode(const char *) {
  const uint32_t code = smn_read32(0x3810990);
  printf("%20s 0x%x\n", "Bootcode postcode: ", code);
  drv_bootcode_postcode_analysis(code);
  printf("\n");
  return 0;
}

int action_cunum(const char *) {
  ainfo_t info;
  return_ainfo(&info);
  int count = 0;
  if (info.barg[0].device_id >= 0x61B7) {
    int set = 0;
    for (uint32_t k = 0; k < 8; ++k) {
      smn_write32(0x30800, k << 16 | 0x40000000);
      const uint32_t v = smn_read32(0x89BC) | smn_read32(0x89C0);
      set += CountSetBits(v >> 16);
    }
    smn_write32(0x30800, 0xE0000000);
    count = 128 - set;
  } else {
    const uint32_t a = smn_read32(0x5D294), b = smn_read32(0x5D298), c = smn_read32(0x5D298),
                   d = smn_read32(0x5D29C), e = smn_read32(0x164), f = smn_read32(0x168);
    const uint64_t x = static_cast<uint64_t>((a & ~0xFFu) | (b & 0xFF)) << 32 | ((c & ~0xFFu) | (d & 0xFF));
    const uint64_t y = static_cast<uint64_t>(e) << 32 | f;
    count = 64 - CountSetBits(x | y);
  }
  printf("\tCU Num : %d\n", count);
  return 0;
}

int action_sub(const char *) {
  switch ((smn_read32(0x5D44C) >> 12) & 0xF) {
    case 0:
      printf("A01\n");
      break;
    case 8:
      printf("B01\n");
      break;
    case 9:
      printf("C01\n");
      break;
    case 10:
      printf("D01\n");
      break;
    default:
      printf("not match\n");
  }
  return 0;
}

int action_ctf(const char *arg) {
  if (arg == nullptr || *arg == 0) {
    printf("Please in put trigger temp!\n");
    return 0;
  }
  const uint32_t t = static_cast<uint32_t>(atoi(arg));
  smn_write32(0x59800, smn_read32(0x59800) | 1u << 17);
  const uint32_t field = (smn_read32(0x59A68) & (1u << 10) ? t : t + 49) * 64;
  const uint32_t value = (smn_read32(0x59808) & 0xFFFFC03F) | (field & 0x3FC0);
  smn_write32(0x59808, value);
  smn_write32(0x59808, value | 0x20);
  printf("Set done\n");
  fflush(stdout);
  return 0;
}

int action_read(const char *arg) {
  if (Missing(arg))
    return 0;
  const uint32_t a = Hex(arg);
  printf("\tRead addr=0x%x value=0x%08x\n", a, smn_read32(a));
  return 0;
}

int action_read16(const char *arg) {
  if (Missing(arg))
    return 0;
  const uint32_t a = Hex(arg);
  printf("\tRead16 addr=0x%x value=0x%x\n", a, smn_read16(a));
  return 0;
}

int action_write(const char *arg) {
  if (Missing(arg))
    return 0;
  uint64_t a, v;
  if (!AddressValue(arg, a, v))
    return -1;
  smn_write32(static_cast<uint32_t>(a), static_cast<uint32_t>(v));
  printf("Write success!\n");
  return 0;
}

int action_write16(const char *arg) {
  if (Missing(arg))
    return 0;
  uint64_t a, v;
  if (!AddressValue(arg, a, v))
    return -1;
  smn_write16(static_cast<uint32_t>(a), static_cast<uint16_t>(v));
  printf("Write16 success!\n");
  return 0;
}

int action_read_mp(const char *arg) {
  if (Missing(arg))
    return 0;
  bool priv = false;
  const uint64_t a = Mp0Address(Hex(arg), priv);
  printf("\tRead addr=0x%x value=0x%08x\n", static_cast<uint32_t>(a), fw_read(a, priv ? 3 : 1));
  return 0;
}

int action_write_mp(const char *arg) {
  if (Missing(arg))
    return 0;
  uint64_t a, v;
  if (!AddressValue(arg, a, v))
    return -1;
  bool priv = false;
  a = Mp0Address(a, priv);
  if (fw_write(a, static_cast<uint32_t>(v), priv ? 4 : 2) != 0)
    return -1;
  printf("Write success!\n");
  return 0;
}

int action_read_mp_private(const char *arg) {
  if (Missing(arg))
    return 0;
  const uint32_t a = Hex(arg);
  printf("\tRead addr=0x%x value=0x%x\n", a, fw_read(a, 3));
  return 0;
}

int action_write_mp_private(const char *arg) {
  if (Missing(arg))
    return 0;
  uint64_t a, v;
  if (!AddressValue(arg, a, v) || fw_write(a, static_cast<uint32_t>(v), 4) != 0)
    return -1;
  printf("Write success!\n");
  return 0;
}

int action_read_hbm(const char *arg) {
  if (Missing(arg))
    return 0;
  const uint64_t a = strtoull(arg, nullptr, 16);
  printf("\tRead hbm addr=0x%lx value=0x%08x\n", static_cast<unsigned long>(a), fw_read(a, 5));
  return 0;
}

int action_write_hbm(const char *arg) {
  if (Missing(arg))
    return 0;
  uint64_t a, v;
  if (!AddressValue(arg, a, v) || fw_write(a, static_cast<uint32_t>(v), 6) != 0)
    return -1;
  printf("Write success!\n");
  return 0;
}

int action_read_hbm_pcie(const char *arg) {
  if (Missing(arg))
    return 0;
  const uint64_t a = strtoull(arg, nullptr, 16);
  printf("\tRead hbm addr=0x%llx value=0x%llx\n", static_cast<unsigned long long>(a),
         static_cast<unsigned long long>(mem_read(a)));
  return 0;
}

int action_write_hbm_pcie(const char *arg) {
  if (Missing(arg))
    return 0;
  uint64_t a, v;
  if (!AddressValue(arg, a, v))
    return -1;
  mem_write(a, v);
  printf("Write success!\n");
  return 0;
}

int action_gasket_unlock() {
  printf("Unlock security gasket start...\n");
  for (uint32_t a : {0x1006B98u, 0x1009B98u, 0x10B9B98u, 0x102FB98u, 0x1004B98u, 0x106CB98u})
    if (fw_write(a, 0, 2) != 0) {
      printf("[ERROR]:Unlock security gasket Failed! \n\n");
      return -1;
    }
  printf("Unlock security gasket success! \n");
  return 0;
}
