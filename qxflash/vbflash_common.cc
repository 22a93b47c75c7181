// The shared flash flow of the board-family modules.
#include "qxflash/vbflash_common.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "qxflash/base.h"
#include "qxflash/common_api.h"
#include "qxflash/crc16f.h"
#include "qxflash/flash.h"
#include "qxflash/interface.h"
#include "qxflash/settings.h"

vbflash_conf_t vconf;
ist_t ist;
const vbflash_module_t *vmodule = nullptr;
uint8_t rbuf[kFlashBytes];
aflash_t aflash[kSupportMaxZmu];

namespace {

constexpr int kAttempts = 3;
constexpr size_t kMaxFileBytes = 64u << 20;

// The information command queue.
struct info_entry_t {
  uint8_t valid;
  int32_t kind;
  char file1[256];
  char file2[256];
};
info_entry_t info_proc[32];
int info_count = 0;
constexpr int kInfoRan = 2;

enum info_kind_t {
  INFO_LIST = 1, INFO_ALL = 2, INFO_OPN = 3, INFO_SS = 4, INFO_VERIFY = 5, INFO_FILE = 6,
  INFO_COMPARE_ROM = 7, INFO_COMPARE_FILES = 8, INFO_HELP = 9
};

void Queue(int kind, const char *f1 = "", const char *f2 = "") {
  if (info_count >= 32)
    return;
  info_entry_t &e = info_proc[info_count++];
  e.valid = 1;
  e.kind = kind;
  snprintf(e.file1, sizeof e.file1, "%s", f1);
  snprintf(e.file2, sizeof e.file2, "%s", f2);
}

ainfo_t Adapters() {
  ainfo_t info;
  memset(&info, 0, sizeof info);
  return_ainfo(&info);
  return info;
}

bool CountSupported(const ainfo_t &info) {
  if (info.count > kSupportMaxZmu) {
    printf("ERROR: current support ZMU num %d\n", info.count);
    return false;
  }
  return true;
}

// A private directory for the files a run leaves for inspection.
std::string PrivateDir() {
  const char *tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/qxflash.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    return {};
  return pattern;
}

bool WriteNewFile(const std::string &path, const uint8_t *data, size_t len) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool ok = write(fd, data, len) == static_cast<ssize_t>(len);
  close(fd);
  return ok;
}

}  // namespace

bool all_digits(const char *s) {
  if (s == nullptr || *s == 0)
    return false;
  for (; *s; ++s)
    if (!isdigit(static_cast<unsigned char>(*s)))
      return false;
  return true;
}

env_t chip_kind(ss_t state) {
  return state == SS_PROTO ? ENV_SIGN : state == SS_SECURE ? ENV_SIGN_ENC : ENV_RESERVED;
}

bool read_whole_file(const char *path, std::vector<uint8_t> &bytes, bool say_file) {
  FILE *f = fopen(path, "rbe");
  if (f == nullptr) {
    printf(say_file ? "ERROR: open file %s failed\n" : "ERROR: open %s failed\n", path);
    return false;
  }
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || static_cast<uint64_t>(st.st_size) > kMaxFileBytes) {
    printf(say_file ? "ERROR: read file %s failed\n" : "ERROR: read %s failed\n", path);
    fclose(f);
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  const size_t n = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  bytes.resize(n);
  return true;
}

bool read_compare_segment(const std::vector<uint8_t> &file, size_t offset, const char *path,
                          std::vector<uint8_t> &segment) {
  if (offset > file.size() || file.size() - offset < kFirmwareBytes) {
    printf("ERROR: read file %s failed\n", path);
    return false;
  }
  segment.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                 file.begin() + static_cast<std::ptrdiff_t>(offset + kFirmwareBytes));
  return true;
}

int read_update_image(const std::vector<uint8_t> &file, uint32_t L, bool allow_encrypted,
                      uint8_t *image, uint32_t *bytes) {
  const size_t S = file.size();
  memset(image, 0, kFlashBytes);
  auto copy = [&](size_t start) {
    const size_t n = std::min<size_t>(L, S - std::min(start, S));
    memcpy(image, file.data() + std::min(start, S), n);
    *bytes = static_cast<uint32_t>(n);
    return 0;
  };
  if (S <= L)
    return copy(0);
  const bool forced = vconf.vbios_type != 0;
  if (S > kDoubleFileBytes) {
    if (!allow_encrypted) {
      printf("[ERROR]Don't support used the decypt vbios on PL/WK board. \n");
      return -1;
    }
    encrypted_header_t h;
    if (!read_encrypted_header(file.data(), S, &h)) {
      printf("ERROR: vbios file error,please check decrypt flag!!!\n");
      return -1;
    }
    const bool sign = forced ? vconf.vbios_type == 2 : get_security_state() == SS_PROTO;
    if (!sign)
      return copy(12);
    std::string key;
    if (!load_firmware_key(key))
      return -1;
    const int rc = decrypt_sign_image(file.data(), S, h, image, L, key.c_str());
    wipe_secret(key);
    *bytes = L;
    return rc;
  }
  if (S == kDoubleFileBytes) {
    const bool sign = forced ? vconf.vbios_type == 2 : get_security_state() == SS_PROTO;
    return copy(sign ? kFlashBytes : 0);
  }
  return copy(0);
}

bool write_out_file(const uint8_t *image) {
  FILE *f = fopen(vconf.out_file_name, "wb+e");
  if (f == nullptr) {
    printf("ERROR: open file %s failed\n", vconf.out_file_name);
    return false;
  }
  const bool ok = fwrite(image, 1, kFlashBytes, f) == kFlashBytes;
  return fclose(f) == 0 && ok;
}

int opn_to_file(int (*patch)(uint8_t *image, size_t size, uint16_t opn)) {
  std::vector<uint8_t> file;
  if (!read_whole_file(vconf.file_name, file))
    return -1;
  std::vector<uint8_t> image(kFlashBytes);
  const size_t n = std::min<size_t>(file.size(), kFlashBytes);
  memcpy(image.data(), file.data(), n);
  int result = 0;
  if (ist.profile[0] != 0) {
    if (modify_buf_base_file(image.data(), image.size(), ist.profile, ist.kind, &ist.line_count) != 0)
      return -1;
    result = static_cast<int>(n);
  } else if (patch(image.data(), image.size(), static_cast<uint16_t>(vconf.opn)) != 0) {
    printf("ERROR: modify_buf_base_opn failed\n");
    return -1;
  }
  if (vconf.passwd_ok)
    drv_generate_new_signature(image.data());
  if (!write_out_file(image.data()))
    return -1;
  return result;
}

int program_region(const uint8_t *image, uint32_t L, uint32_t bytes) {
  const flash_region_t region = region_of_kind(ist.kind);
  drv_flash_set_mirr_cntl(1);
  flash_write_disable();
  drv_flash_enable_hardware_unprotected();
  if (flash_chip_erase(0) != 0) {
    printf("ERROR: flash chip erase failed\n");
    return -1;
  }
  if (drv_flash_write_data(image, region.addr, L) != 0) {
    printf("ERROR: flash write data failed\n");
    return -1;
  }
  flash_write_disable();
  const uint32_t shown = ist.kind == 0 || ist.kind == 1 ? kRegionBytes : kFlashBytes;
  printf("%x/%xh bytes programmed\n", shown, shown);
  if (write_check(image, std::max(bytes, L)) != 0) {
    printf("ERROR: flash write check failed\n");
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Information commands.

int parse_info_argument(int argc, char **argv) {
  info_count = 0;
  memset(info_proc, 0, sizeof info_proc);
  // Only exact option names count here, so a flash option (--in, --opn)
  // is never taken for an information option it begins.
  const int n = argc < 32 ? argc : 32;
  for (int i = 1; i < n; ++i) {
    std::string arg(argv[i], strnlen(argv[i], 255));
    if (arg.size() < 2 || arg[0] != '-')
      continue;
    const std::string body = arg.substr(arg[1] == '-' ? 2 : 1);
    const size_t eq = body.find('=');
    const std::string name = body.substr(0, eq);
    const bool has_value = eq != std::string::npos;
    std::string value = has_value ? body.substr(eq + 1) : "";
    auto next = [&](bool needed) -> bool {
      if (has_value)
        return true;
      if (i + 1 < n && (needed || argv[i + 1][0] != '-')) {
        value = argv[++i];
        return true;
      }
      return false;
    };
    if (name == "list") {
      Queue(INFO_LIST);
    } else if (name == "allInfo") {
      Queue(INFO_ALL);
    } else if (name == "opnInfo") {
      Queue(INFO_OPN);
    } else if (name == "securityState") {
      Queue(INFO_SS);
    } else if (name == "verify") {
      if (argc < 3 || !next(true)) {
        printf("Format: qxflash [--index <num>/<a>] --verify <filename> \n");
        return -1;
      }
      Queue(INFO_VERIFY, value.c_str());
    } else if (name == "fileVbiosInfo") {
      if (next(true))
        Queue(INFO_FILE, value.c_str());
    } else if (name == "version") {
      if (next(false))
        Queue(INFO_FILE, value.c_str());
      else
        Queue(INFO_ALL);
    } else if (name == "compare") {
      if (argc < 3 || !next(true)) {
        printf("Format: qxflash [--index <num>] --compare <filename> [filename] \n");
        return -1;
      }
      const std::string first = value;
      if (i + 1 < n && argv[i + 1][0] != '-')
        Queue(INFO_COMPARE_FILES, first.c_str(), argv[++i]);
      else
        Queue(INFO_COMPARE_ROM, first.c_str());
    } else if (name == "passwd") {
      if (!check_password("pwd", "please input the password:")) {
        printf("Error: Incorrect password!!!\n");
        return -1;
      }
      vconf.passwd_ok = 1;
    } else if (name == "force") {
      vconf.force = 1;
    } else if (name == "index" || name == "i" || (arg[1] == 'i' && all_digits(arg.c_str() + 2))) {
      if (name != "index" && name != "i") {
        value = arg.substr(2);
      } else if (argc < 4 || !next(true)) {
        printf("Format: qxflash --index <num>/<a> [--cmd] \n");
        vbflash_help(*vmodule, false);
        return -1;
      }
      if (all_digits(value.c_str())) {
        const long v = strtol(value.c_str(), nullptr, 10);
        if (v > 7) {
          printf("Error: Input the qxflash adapter index is bigger than SUPPORT_MAX_ZMUNUM \n");
          return -1;
        }
        vconf.adapter_index = static_cast<int>(v);
      } else if (value == "a") {
        vconf.all_adapters = 1;
      } else {
        printf("Format: qxflash --index <adapter num>/<a> [--cmd] \n");
        return -1;
      }
    } else if (name == "help" || arg == "-h") {
      Queue(INFO_HELP);
    }
  }
  for (int q = 0; q < info_count; ++q) {
    const info_entry_t &e = info_proc[q];
    if (vconf.adapter_index > 7 && !vconf.all_adapters) {
      if (e.kind >= INFO_LIST && e.kind <= INFO_SS)
        vconf.all_adapters = 1;
      else
        vconf.adapter_index = 0;
    }
    switch (e.kind) {
      case INFO_LIST:
        show_listinfo();
        break;
      case INFO_ALL:
        show_all_rominfo();
        break;
      case INFO_OPN:
        show_all_opninfo();
        break;
      case INFO_SS:
        show_all_ssinfo();
        break;
      case INFO_VERIFY:
        verify_vbios_with_adpter(e.file1, vmodule->family, vconf.all_adapters, vconf.adapter_index);
        break;
      case INFO_FILE:
        vmodule->file_listing(e.file1);
        break;
      case INFO_COMPARE_ROM:
        printf("Maravel Firmware Comparison. Comparing %s with ZMU flash rom: \n\n", e.file1);
        compare_vbios_and_zmurom(e.file1);
        break;
      case INFO_COMPARE_FILES:
        vmodule->compare_two_files(e.file1, e.file2);
        break;
      case INFO_HELP:
        vbflash_help(*vmodule, false);
        if (vconf.passwd_ok)
          vbflash_help(*vmodule, true);
        break;
    }
  }
  return info_count > 0 ? 0 : -2;
}

// ---------------------------------------------------------------------------
// Flash options.

namespace {

// Sets the primary command; a second one is refused.  CMD_NONE only checks.
bool SetPrimary(int cmd, const char *name) {
  if (vconf.cmd != 0) {
    printf("ERROR: There are already other primary commands before the --%s command!\n", name);
    return false;
  }
  if (cmd != CMD_NONE)
    vconf.cmd = cmd;
  return true;
}

bool FitName(char *field, const char *value) {
  if (strlen(value) >= 100) {
    printf("Error: Filename is too long!!!\n");
    return false;
  }
  snprintf(field, 100, "%s", value);
  return true;
}

// The option's value, or else the next argument when it is all digits.
const char *NumericValue(int argc, char **argv) {
  if (optarg != nullptr)
    return optarg;
  if (optind < argc && argv[optind][0] != '-')
    return argv[optind];
  return nullptr;
}

bool IsPrimary(int code) {
  switch (code) {
    case OPT_SAVE: case OPT_SAVE_LOG: case OPT_UPDATE: case OPT_UPDATE_LOG_FILE:
    case OPT_UPDATE_LOG_DATA: case OPT_UPDATE_HBM: case OPT_ERASE: case OPT_ERASE_LOG:
    case OPT_ERASE_HEADER: case OPT_ERASE_FLASH:
      return true;
    default:
      return false;
  }
}

int ParseShared(int code, const char *name, int argc, char **argv) {
  const int A = argc - 2;
  // A second primary command is refused before its own arguments count.
  if (IsPrimary(code) && !SetPrimary(CMD_NONE, name))
    return -1;
  switch (code) {
    case OPT_SAVE:
      if (argc < 3) {
        printf("Format: qxflash [--index <adapter num>] --save <filename> [length in hex]\n");
        return -1;
      }
      if (vconf.all_adapters || vconf.adapter_index > 7) {
        vconf.all_adapters = 0;
        vconf.adapter_index = 0;
      }
      if (!FitName(vconf.file_name, optarg))
        return -1;
      vconf.size_kb = 0x100000;
      if (optind < argc && all_digits(argv[optind]))
        vconf.size_kb = atoi(argv[optind]);
      return SetPrimary(CMD_SAVE, name) ? 0 : -1;
    case OPT_SAVE_LOG:
      if (argc < 5) {
        printf("Format: qxflash --index <adapter num> --saveLog <filename>\n");
        return -1;
      }
      if (vconf.all_adapters || vconf.adapter_index > 7) {
        vconf.all_adapters = 0;
        vconf.adapter_index = 0;
      }
      ist.kind = 0;
      if (!FitName(vconf.file_name, optarg))
        return -1;
      return SetPrimary(CMD_SAVE_LOG, name) ? 0 : -1;
    case OPT_UPDATE:
      if (argc < 3) {
        printf("Format: qxflash [--index <adapter num>/<a>] --update <filename>\n");
        return -1;
      }
      if (!FitName(vconf.file_name, optarg))
        return -1;
      return SetPrimary(CMD_UPDATE, name) ? 0 : -1;
    case OPT_UPDATE_LOG_FILE:
      if (argc < 3) {
        printf("Format: qxflash [--index <adapter num>/<a>] --updateLogByFile <filename>\n");
        return -1;
      }
      if (strlen(optarg) >= 100) {
        printf("Error: Filename is too long!!!\n");
        return -1;
      }
      if (!check_password("pwd", "Dangerous,please input the password:")) {
        printf("Error: Incorrect password!!!\n");
        return -1;
      }
      printf("Pass: The password is right!\n");
      FitName(vconf.file_name, optarg);
      ist.kind = 0;
      ist.addr = 0xC0000;
      return SetPrimary(CMD_UPDATE, name) ? 0 : -1;
    case OPT_UPDATE_LOG_DATA:
      if (argc < 3) {
        printf("Format: qxflash [--index <adapter num>/<a>] --updateLogByData Value[0-9a-f]\n");
        return -1;
      }
      if (strlen(optarg) > 0x10000) {
        printf("Error: log is too long!!!\n");
        return -1;
      }
      snprintf(ist.data, sizeof ist.data, "%s", optarg);
      ist.data_len = static_cast<int>(strlen(optarg));
      ist.kind = 0;
      return SetPrimary(CMD_LOG_DATA, name) ? 0 : -1;
    case OPT_UPDATE_HBM:
      if (argc < 3) {
        printf("Format: qxflash [--index <adapter num>/<a>] --updateHbmRprByFile <filename>\n");
        return -1;
      }
      if (!FitName(vconf.file_name, optarg))
        return -1;
      ist.kind = 1;
      ist.addr = 0xD0000;
      return SetPrimary(CMD_UPDATE, name) ? 0 : -1;
    case OPT_ERASE: {
      if (A > 3) {
        printf("Format: qxflash [--index <adapter num>/<a>] --erase [specified size(KB)]\n");
        return -1;
      }
      // Without a size the whole chip is erased, as the help and the
      // "chip erase success" report say; a size is capped at the chip.
      const char *v = NumericValue(argc, argv);
      constexpr int kChipKb = static_cast<int>(kFlashBytes / 1024);
      vconf.size_kb = all_digits(v) && strlen(v) <= 6 ? std::min(atoi(v), kChipKb) : kChipKb;
      return SetPrimary(CMD_ERASE, name) ? 0 : -1;
    }
    case OPT_ERASE_LOG:
      if (A > 2) {
        printf("Format: qxflash [--index <adapter num>/<a>] --eraseFlashLog \n");
        return -1;
      }
      ist.kind = 0;
      return SetPrimary(CMD_ERASE_LOG, name) ? 0 : -1;
    case OPT_ERASE_HEADER:
      if (A > 2) {
        printf("Format: qxflash [--index <adapter num>/<a>] --eraseFlashHeader\n");
        return -1;
      }
      vconf.size_kb = 64;
      return SetPrimary(CMD_ERASE, name) ? 0 : -1;
    case OPT_ERASE_FLASH:
      if (A > 2) {
        printf("Format: qxflash [--index <adapter num>/<a>] --eraseFlash\n");
        return -1;
      }
      vconf.size_kb = 1024;
      return SetPrimary(CMD_ERASE, name) ? 0 : -1;
    case OPT_PROFILE:
      if (argc < 5) {
        printf("Format: qxflash [--index <adapter num>/<a>] --update/--updateLogByFile <filename> "
               "--profile <filename(csv)>\n");
        return -1;
      }
      snprintf(ist.profile, sizeof ist.profile, "%s", optarg);
      return 0;
    case OPT_READ_TYPE:
      vconf.read_mode = atoi(optarg);
      return 0;
    case OPT_SPI_CLK:
      vconf.spi_clk_div = atoi(optarg);
      return 0;
    case OPT_VBIOS_TYPE:
      if (all_digits(optarg))
        vconf.vbios_type = atoi(optarg);
      return 0;
    case OPT_IN:
      return FitName(vconf.file_name, optarg) ? 0 : -1;
    case OPT_OF:
      return FitName(vconf.out_file_name, optarg) ? 0 : -1;
    case OPT_FORCE:
      vconf.force = 1;
      return 0;
    case OPT_RESET:
      vconf.reset_after = 1;
      return 0;
    case OPT_REBOOT:
      vconf.reboot_after = 1;
      return 0;
    case OPT_INDEX:
      if (vconf.adapter_index > 7 && !vconf.all_adapters) {
        printf("Format: qxflash --index <adapter num>/<a> [--cmd] \n");
        return -1;
      }
      return 0;
    case OPT_PASSWD:
      if (!vconf.passwd_ok) {
        printf("Error: Incorrect password!!! \n");
        return -1;
      }
      return 0;
    default:
      return 1;
  }
}

}  // namespace

// 0 when flash options were parsed, kInfoRan when information commands ran
// instead (the run is then complete), -1 on a bad command line.
int parse_flash_argument(int argc, char **argv) {
  const int info = parse_info_argument(argc, argv);
  if (info == 0)
    return kInfoRan;
  if (info != -2)
    return -1;
  if (vconf.adapter_index > 7 && !vconf.all_adapters)
    vconf.adapter_index = 0;
  optind = 0;
  opterr = 1;
  int index = 0;
  for (int c; (c = getopt_long_only(argc, argv, "i:h", vmodule->flash_options, &index)) != -1;) {
    if (c == '?' || c == ':')
      return -1;
    if (c == 'h') {
      printf("Invalid Command.\n");
      return -1;
    }
    if (c == 'i')
      c = OPT_INDEX;
    const char *name = "";
    for (const struct option *o = vmodule->flash_options; o->name != nullptr; ++o)
      if (o->val == c)
        name = o->name;
    int rc = ParseShared(c, name, argc, argv);
    if (rc == 1)
      rc = vmodule->parse_own(c, optarg, argc, argv);
    if (rc != 0)
      return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Flash region routines.

int flash_chip_erase(int granule) {
  static const struct {
    uint8_t opcode;
    uint32_t unit;
  } kGranule[] = {{0xD8, 0x10000}, {0x52, 0x8000}, {0x20, 0x1000}, {0xD8, 0x10000}};
  if (granule < 0 || granule > 3)
    return -1;
  const flash_region_t region = region_of_kind(ist.kind);
  uint32_t addr = region.addr, size = region.len;
  if (granule == 3)
    size = vconf.cmd == CMD_ERASE && vconf.size_kb != 0 ? static_cast<uint32_t>(vconf.size_kb) * 1024
                                                         : kFlashBytes;
  const uint32_t unit = kGranule[granule].unit;
  const uint32_t blocks_kb = (size + unit - 1) / unit * unit / 1024;
  if (drv_flash_chip_erase(addr, size, kGranule[granule].opcode, unit) != 0) {
    printf("ERROR: erase %d KB failed\n", vconf.cmd == CMD_UPDATE ? 1024 : blocks_kb);
    return -1;
  }
  // The erased bytes are read back whole blocks at a time.
  const uint32_t first = addr / unit * unit;
  const uint32_t span = std::min<uint32_t>(blocks_kb * 1024, kFlashBytes - first);
  std::vector<uint8_t> back(span);
  if (drv_flash_read_data(back.data(), first, span) != 0) {
    printf("ERROR: erase %d KB failed\n", vconf.cmd == CMD_UPDATE ? 1024 : blocks_kb);
    return -1;
  }
  for (uint32_t i = 0; i < span; ++i)
    if (back[i] != 0xFF) {
      printf("ERROR: Buf[%d]=0x%x Erase Check failed!!!\n", i, back[i]);
      return -1;
    }
  printf("erase %d KB success!\n", vconf.cmd == CMD_UPDATE && ist.kind == -1 ? 1024 : blocks_kb);
  return 0;
}

int read_flash_to_file(const char *path, int read_mode) {
  if (read_mode < 0 || read_mode > 2) {
    printf("ERROR: not support read_mode %d\n", read_mode);
    return -1;
  }
  FILE *f = fopen(path, "wb+e");
  if (f == nullptr) {
    printf("ERROR: open file %s failed\n", path);
    return -1;
  }
  int status = 0;
  memset(rbuf, 0, sizeof rbuf);
  if (read_mode == 0) {
    const flash_region_t region = region_of_kind(ist.kind);
    status = drv_flash_read_data(rbuf, region.addr, region.len);
    const size_t out = ist.kind == 0 ? kRegionBytes : kFlashBytes;
    if (status == 0 && fwrite(rbuf, 1, out, f) != out)
      status = -1;
  } else {
    drv_flash_set_mirr_cntl(read_mode == 1 ? 0 : 2);
    for (uint32_t i = 0; i < kFlashBytes / 4 && status == 0; ++i) {
      uint32_t word;
      if (read_mode == 1) {
        smn_write32(0x5A390, 4 * i);
        word = smn_read32(0x5A394);
      } else {
        word = smn_read32(0x1100000 + 4 * i);
      }
      memcpy(rbuf + 4 * i, &word, 4);
      if (fwrite(&word, 4, 1, f) != 1)
        status = -1;
    }
  }
  if (fclose(f) != 0)
    status = -1;
  if (status != 0) {
    printf("ERROR: read flash data to %s failed\n", path);
    return -1;
  }
  printf("read_mode:%d: 0x%x bytes saved, checksum = 0x%04x\n", read_mode, kFlashBytes,
         drv_get_checksum(rbuf, kFlashBytes));
  return 0;
}

int write_check(const uint8_t *buffer, uint32_t length) {
  const flash_region_t region = region_of_kind(ist.kind);
  length = std::min<uint32_t>(length, kFlashBytes);
  memset(rbuf, 0, length);
  const int read = drv_flash_read_data(rbuf, region.addr, length);
  const uint16_t src = drv_get_checksum(buffer, length);
  const uint16_t dst = drv_get_checksum(rbuf, length);
  if (read == 0 && src == dst) {
    printf("write verified success!\n");
    return 0;
  }
  printf("ERROR: write verified failed!\n");
  printf("src checksum 0x%04x, dst checksum = 0x%04x\n", src, dst);
  // The read-back (and written) bytes are kept for inspection in a private
  // directory, never at a predictable path.
  const std::string dir = PrivateDir();
  if (!dir.empty()) {
    WriteNewFile(dir + "/tmp.bin", rbuf, length);
    if (vmodule->dump_written_on_mismatch)
      WriteNewFile(dir + "/tmp_w.bin", buffer, length);
    printf("NOTE: the read-back data is kept in %s\n", dir.c_str());
  }
  return -1;
}

namespace {

// The log write of --updateLogByData.
int WriteLog() {
  const flash_region_t region = region_of_kind(0);
  std::vector<uint8_t> buf(kRegionBytes);
  if (drv_flash_read_data(buf.data(), region.addr, kRegionBytes) != 0)
    return -1;
  flash_write_disable();
  drv_flash_enable_hardware_unprotected();
  auto word = [&](uint32_t i) { return read_u32(buf.data(), buf.size(), 4ULL * i); };
  uint32_t i = 4;
  if (word(3) == 0xADDFACED) {
    uint32_t free_word = 0;
    for (uint32_t w = 4; w <= 16380 && free_word == 0; ++w)
      if (word(w) == 0xFFFFFFFF)
        free_word = w;
    if (free_word == 0) {
      printf("ERROR: Not space for saving log!!!!\n");
      return -1;
    }
    if ((16381 - free_word) * 4 < static_cast<uint32_t>(ist.data_len)) {
      printf("ERROR: not enough space for saving log!!!!\n");
      return -1;
    }
    i = free_word;
  } else {
    const uint32_t keep = word(2);
    if (flash_chip_erase(0) != 0) {
      printf("ERROR: flash chip erase failed\n");
      return -1;
    }
    if (drv_flash_read_data(buf.data(), region.addr, kRegionBytes) != 0)
      return -1;
    write_u32(buf.data(), buf.size(), 8, keep);
    write_u32(buf.data(), buf.size(), 12, 0xADDFACED);
  }
  for (int pos = 0; pos < ist.data_len; pos += 8, ++i) {
    char group[9] = {};
    memcpy(group, ist.data + pos, std::min(8, ist.data_len - pos));
    write_u32(buf.data(), buf.size(), 4ULL * i, static_cast<uint32_t>(strtoul(group, nullptr, 16)));
  }
  // New words go only into free (all-ones) words and every other byte is
  // written with its own value, so programming needs no erase here.
  if (drv_flash_write_data(buf.data(), region.addr, kRegionBytes) != 0) {
    printf("ERROR: flash write data failed\n");
    return -1;
  }
  flash_write_disable();
  if (write_check(buf.data(), kRegionBytes) != 0) {
    printf("ERROR: flash write check failed\n");
    return -1;
  }
  return 0;
}

}  // namespace

int do_vbflash(int adapter) {
  const ainfo_t info = Adapters();
  if (adapter < 0 || adapter >= info.count) {
    printf("ERROR: adapter[%d] unrecognized...... \n", adapter);
    return -1;
  }
  if (!info.barg[adapter].ready) {
    printf("ERROR: ZMU adapter_%d bar maped failed! \n", adapter);
    return -1;
  }
  const char *bus = info.barg[adapter].bus_id;
  vconf.adapter_index = adapter;
  set_dieid(static_cast<uint8_t>(adapter));
  if (vconf.cmd == CMD_UPDATE && ist.kind == -1 && !vconf.force) {
    if (vmodule->family_check(adapter) != 0) {
      printf("---------------- Update vbios Exit! ------------- \n");
      return -1;
    }
    printf("---------------- Update vbios Start ------------- \n");
    vconf.burn_report = 1;
  }
  const uint16_t opn = vmodule->prepare_opn(adapter);
  set_dieid(static_cast<uint8_t>(adapter));
  if (!vconf.force) {
    // Only a bus the firmware released (0) or never drives (1) may be used;
    // after a time-out nothing is written.
    const int rc = drv_spi_bus_req();
    if (rc != 0 && rc != 1) {
      printf("ERROR: [adapter %d][%7s] drv_spi_bus_req failed\n", adapter, bus);
      return rc < 0 ? rc : -1;
    }
  }
  // A chip outside the table is not written to: its page size, erase
  // blocks and size are unknown.
  if (vconf.cmd != CMD_SAVE && vconf.cmd != CMD_SAVE_LOG && vconf.cmd != CMD_NONE) {
    flash_info_t chip{};
    drv_get_flashinfo(adapter, 1, &chip);
    if (chip.size == 0) {
      printf("ERROR: [adapter %d][%7s] unknown flash chip (JEDEC id 0x%x)\n", adapter, bus, chip.raw_id);
      if (!vconf.force)
        drv_spi_bus_release();
      return -1;
    }
  }
  int status = 0;
  for (int attempt = 1;; ++attempt) {
    if (drv_flash_chip_reset() != 0) {
      printf("Warning: [adapter %d][%7s] First flash reset failed. \n", adapter, bus);
      if (drv_flash_chip_reset() != 0) {
        printf("ERROR: [adapter %d][%7s] Repeated flash reset failed! \n", adapter, bus);
        status = -1;
        break;
      }
    }
    drv_set_spi_clk(static_cast<uint32_t>(vconf.spi_clk_div));
    bool retry = false;
    switch (vconf.cmd) {
      case CMD_SAVE:
        status = read_flash_to_file(vconf.file_name, vconf.read_mode);
        if (status == 0)
          printf("SUCCESS: [adapter %d][%7s] read flash data to %s success\n", adapter, bus,
                 vconf.file_name);
        break;
      case CMD_UPDATE:
      case CMD_LOG_DATA: {
        const bool log = vconf.cmd == CMD_LOG_DATA;
        const int rc = log ? WriteLog() : vmodule->write_file_to_flash(opn);
        if (rc == 0) {
          if (log)
            printf("SUCCESS: [adapter %d][%7s] write log to flash success\n", adapter, bus);
          else
            printf("SUCCESS: [adapter %d][%7s] write %s to flash data success\n", adapter, bus,
                   vconf.file_name);
          status = 0;
        } else if (attempt == kAttempts) {
          if (log)
            printf("ERROR: [adapter %d][%7s] write log to flash failed\n", adapter, bus);
          else
            printf("ERROR: [adapter %d][%7s] write %s to flash data failed\n", adapter, bus,
                   vconf.file_name);
          status = -1;
        } else {
          printf("WARNING: [adapter %d][%7s] Now,we will goto retry!!!\n", adapter, bus);
          retry = true;
        }
        break;
      }
      case CMD_ERASE:
        drv_flash_set_mirr_cntl(1);
        drv_flash_enable_hardware_unprotected();
        if (flash_chip_erase(3) != 0) {
          printf("ERROR: flash chip erase failed\n");
          printf("ERROR: [adapter %d][%7s] chip erase failed\n", adapter, bus);
          status = -1;
        } else {
          printf("SUCCESS: [adapter %d][%7s] chip erase success\n", adapter, bus);
        }
        break;
      case CMD_SAVE_LOG:
        status = read_flash_to_file(vconf.file_name, vconf.read_mode);
        if (status == 0)
          printf("SUCCESS: [adapter %d][%7s] read flash log data to %s success\n", adapter, bus,
                 vconf.file_name);
        break;
      case CMD_ERASE_LOG:
        drv_flash_set_mirr_cntl(1);
        drv_flash_enable_hardware_unprotected();
        if (flash_chip_erase(0) != 0) {
          printf("ERROR: flash log erase failed\n");
          printf("ERROR: [adapter %d][%7s] log erase failed\n", adapter, bus);
          status = -1;
        } else {
          printf("SUCCESS: [adapter %d][%7s] log erase success\n", adapter, bus);
        }
        break;
      default:
        if (vconf.cmd == CMD_UMC && vmodule->own_command != nullptr)
          status = vmodule->own_command(adapter, bus);
        else
          printf("WARNING: [adapter %d][%7s] not do_flash command\n", adapter, bus);
        break;
    }
    if (!retry)
      break;
  }
  if (!vconf.force) {
    const int rc = drv_spi_bus_release();
    if (rc < 0 || rc == 2) {
      printf("ERROR: [adapter %d][%7s] drv_spi_bus_release failed\n", adapter, bus);
      return rc < 0 ? rc : -1;
    }
  }
  return status;
}

// ---------------------------------------------------------------------------
// Listings.

void print_common() {
  printf("%7s%7s%7s%14s%14s%12s\n", "adapter", "busid", "dID", "asic", "flash", "romsize");
  printf("%s %s %s %s %s %s \n", "=======", "=======", "=======", "==============", "==============",
         "=======");
}

namespace {

void ListRow(const ainfo_t &info, int i) {
  flash_info_t fi{};
  drv_get_flashinfo(i, vconf.force, &fi);
  const char *chip = drv_match_chip_name(info.barg[i].device_id);
  printf("%4d", i);
  printf("%11s", info.barg[i].bus_id);
  printf("%7X", info.barg[i].device_id);
  printf("%16s", chip != nullptr ? chip : "");
  printf("%12s", fi.name);
  printf("%11d\n", fi.size);
}

void print_info(const adapter_t &a) {
  printf("adapter %4d; BUSID %8s; PCCID=%X%X \n\n", a.index, a.bus_id, a.device_id, a.vendor_id);
  printf("\t%-32s %s %-14s\n", "Asic Family", ":", "Qxzmu (Slave)");
  printf("\t%-32s %s %-14s\n", "Flash Type", ":", aflash[a.index].flash_name);
  print_vbase(aflash[a.index].rows, "\t%-32s %s %-14s\n");
  printf("\n");
}

}  // namespace

void show_listinfo() {
  const ainfo_t info = Adapters();
  if (!CountSupported(info))
    return;
  if (vconf.all_adapters) {
    printf("Total %d MARAVEL compute adapters present in system: \n", info.count);
    print_common();
    for (int i = 0; i < info.count; ++i) {
      if (info.barg[i].ready)
        ListRow(info, i);
      else
        printf("\tERROR: ZMU adapter_%d bar maped failed! \n", i);
    }
    return;
  }
  const int i = vconf.adapter_index;
  if (i >= info.count) {
    printf("ERROR: only have %d ZMU\n", info.count);
    return;
  }
  print_common();
  if (!info.barg[i].ready)
    printf("ERROR: ZMU adapter_%d bar maped failed! \n", i);
  else
    ListRow(info, i);
}

int get_flash_vbios_info(int adapter) {
  flash_info_t fi{};
  drv_get_flashinfo(adapter, vconf.force, &fi);
  memcpy(aflash[adapter].flash_name, fi.name, sizeof fi.name);
  aflash[adapter].flash_size = fi.size;
  set_dieid(static_cast<uint8_t>(adapter));
  if (!vconf.force && drv_spi_bus_req() < 0) {
    printf("ERROR: drv_spi_bus_req failed \n");
    return -1;
  }
  std::vector<uint8_t> image(vmodule->listing_read_bytes);
  int status = drv_flash_read_data(image.data(), 0, static_cast<uint32_t>(image.size()));
  if (status == 0) {
    if (vmodule->family == FAMILY_OV) {
      fill_ov_listing(image.data(), image.size());
    } else if (get_vbios_info(image.data(), image.size(), vmodule->family) != 0) {
      printf("ERROR: get_vbios_info fail!\n");
      status = -1;
    }
  }
  if (status == 0)
    aflash[adapter].rows = vbase;
  if (!vconf.force && drv_spi_bus_release() < 0) {
    printf("ERROR: drv_spi_bus_release failed\n");
    status = -1;
  }
  return status;
}

void show_all_rominfo() {
  const ainfo_t info = Adapters();
  if (!CountSupported(info))
    return;
  if (vconf.all_adapters) {
    printf("Total %d MARAVEL compute adapters present in system, Print Rom vbios version: \n",
           info.count);
    for (int i = 0; i < info.count; ++i) {
      if (!info.barg[i].ready) {
        printf("\tERROR: ZMU adapter_%d bar maped failed! \n", i);
        continue;
      }
      set_dieid(static_cast<uint8_t>(i));
      if (get_flash_vbios_info(i) != 0) {
        printf("ERROR: Unable to obtain information of adapter %d. \n", i);
        continue;
      }
      print_info(info.barg[i]);
      printf("%s \n", std::string(64, '-').c_str());
    }
    return;
  }
  const int i = vconf.adapter_index;
  if (i >= info.count) {
    printf("ERROR: adapter %d not mounted. \n", i);
    return;
  }
  if (!info.barg[i].ready) {
    printf("ERROR: ZMU adapter_%d bar maped failed! \n", i);
    return;
  }
  set_dieid(static_cast<uint8_t>(i));
  if (get_flash_vbios_info(i) != 0) {
    printf("ERROR: Unable to obtain information of adapter %d. \n", i);
    return;
  }
  print_info(info.barg[i]);
}

namespace {

// The per-adapter loop of the OPN and security listings.
void ForAdapters(const char *title, bool check_ready, void (*row)(const adapter_t &)) {
  const ainfo_t info = Adapters();
  if (!CountSupported(info))
    return;
  if (vconf.all_adapters) {
    printf(title, info.count);
    for (int i = 0; i < info.count; ++i) {
      if (check_ready && !info.barg[i].ready)
        printf("\tERROR: ZMU adapter_%d bar maped failed! \n", i);
      else
        row(info.barg[i]);
    }
    return;
  }
  const int i = vconf.adapter_index;
  if (i >= info.count)
    printf("ERROR: only have %d ZMU\n", info.count);
  else if (check_ready && !info.barg[i].ready)
    printf("ERROR: ZMU adapter_%d bar maped failed! \n", i);
  else
    row(info.barg[i]);
}

}  // namespace

void show_all_opninfo() {
  ForAdapters("Total %d MARAVEL compute adapters present in system, Print opnInfo: \n", true,
              [](const adapter_t &a) {
                const uint16_t opn = drv_read_chip_opn_reg_valu(a.index);
                printf("adapter %d %7s: %X\n", a.index, a.bus_id, opn);
              });
}

void show_all_ssinfo() {
  ForAdapters("Total %d MARAVEL compute adapters present in system, Print security state: \n",
              vmodule->ssinfo_checks_ready, [](const adapter_t &a) {
                set_dieid(static_cast<uint8_t>(a.index));
                printf("adapter %d %7s Security state: %s\n", a.index, a.bus_id,
                       security_state_name(get_security_state()));
              });
}

// ---------------------------------------------------------------------------
// Comparisons.

void compare_vbios_and_zmurom(const char *path) {
  if (vconf.all_adapters) {
    const ainfo_t info = Adapters();
    if (info.count > kSupportMaxZmu) {
      printf("ERROR: Current support ZMU num %d.  Compare FAIL..... \n", info.count);
      return;
    }
    for (int i = 0; i < info.count; ++i)
      compare_vbios_file_with_rom(i, path);
    return;
  }
  if (vconf.adapter_index > 7) {
    printf("EXIT: Please specify the correct adapter index! \n");
    return;
  }
  compare_vbios_file_with_rom(vconf.adapter_index, path);
}

int compare_vbios_file_with_rom(int adapter, const char *path) {
  printf("----- Compare the vbios file with flash(ZMU adapter %d) ----- \n", adapter);
  // The flash contents go to a file of a private directory.
  const std::string dir = PrivateDir();
  const std::string temp = dir + "/temp_vbios_rom.bin";
  const int fd = dir.empty() ? -1 : open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    printf("ERROR: open file %s failed\n", "temp_vbios_rom.bin");
    if (!dir.empty())
      rmdir(dir.c_str());
    return -1;
  }
  close(fd);
  snprintf(vconf.file_name, sizeof vconf.file_name, "%s", temp.c_str());
  vconf.size_kb = 0x100000;
  vconf.cmd = CMD_SAVE;
  set_dieid(static_cast<uint8_t>(adapter));
  const int rc = do_vbflash(adapter);
  if (rc != 0)
    printf("ERROR: Can't read the vbios data.  Compare FAIL.....\n");
  else
    vmodule->compare_rom_with_files(path);
  if (unlink(temp.c_str()) != 0)
    printf("FAIL: Delete temp file faile.\n");
  rmdir(dir.c_str());
  return rc;
}

void vtlb_compare_rom_with_files(const char *path) {
  std::vector<uint8_t> file, rom;
  if (!read_whole_file(path, file, true) || !read_whole_file(vconf.file_name, rom, true))
    return;
  size_t start = 0;
  if (file.size() == kDoubleFileBytes && rom.size() == kFlashBytes) {
    if (get_security_state() == SS_PROTO) {
      printf("Select rear 1M of firmware file... \n");
      start = kFlashBytes;
    } else {
      printf("Select first 1M of firmware file... \n");
    }
  }
  std::vector<uint8_t> a, b;
  if (!read_compare_segment(file, start, path, a) || !read_compare_segment(rom, 0, vconf.file_name, b))
    return;
  if (vbios_compare(a.data(), b.data(), a.size(), vmodule->family) == 0)
    printf("Note: Vbios file and rom compare-------------------------PASS \n");
  else
    printf("Note: Vbios files and rom compare-------------------------Mismatch \n");
}

void vtlb_file_listing(const char *path) {
  printf("Print %s vbios version: \n", path);
  const int type = get_file_type(path);
  if (type < 0) {
    printf("ERROR: get file type %s failed\n", path);
    return;
  }
  std::vector<uint8_t> file;
  if (!read_whole_file(path, file))
    return;
  auto list = [&](size_t start) {
    std::vector<uint8_t> image(kFirmwareBytes);
    memcpy(image.data(), file.data() + std::min(start, file.size()),
           std::min<size_t>(kFirmwareBytes, file.size() - std::min(start, file.size())));
    if (get_vbios_info(image.data(), image.size(), vmodule->family) != 0) {
      printf("ERROR: get_vbios_info fail!\n");
      return false;
    }
    print_vbase(vbase, "\t%-24s %s %-14s\n");
    return true;
  };
  if (type == 1) {
    printf("--Print the vbios info of the first 1M firmware file: \n");
    if (!list(0))
      return;
    printf("\n--Print the vbios info of the rear 1M firmware file: \n");
    list(kFlashBytes);
    return;
  }
  list(0);
}

void vtlb_compare_two_files(const char *a, const char *b) {
  printf("Maravel Firmware Comparison. Comparing %s with %s: \n", a, b);
  std::vector<uint8_t> fa, fb;
  if (!read_whole_file(a, fa, true) || !read_whole_file(b, fb, true))
    return;
  if (fa.size() != fb.size()) {
    printf("ERROR: File length does not match... \n");
    printf("%s size = %d; %s size = %d\n", a, static_cast<int>(fa.size()), b, static_cast<int>(fb.size()));
    return;
  }
  // 0 same, 1 different, -1 after a read failure.
  auto segment = [&](size_t start) {
    std::vector<uint8_t> x, y;
    if (!read_compare_segment(fa, start, a, x) || !read_compare_segment(fb, start, b, y))
      return -1;
    return vbios_compare(x.data(), y.data(), x.size(), vmodule->family) != 0 ? 1 : 0;
  };
  printf("\nFiles sign_enc segm compare:  \n");
  int rc = segment(0);
  if (rc < 0)
    return;
  printf(rc != 0 ? "\nNote: Vbios files compare-------------------------Mismatch \n"
                 : "\nNote: Vbios files compare-------------------------PASS \n");
  if (fa.size() == kDoubleFileBytes) {
    printf("\nFiles sign_encF segm compare:  \n");
    if ((rc = segment(kFlashBytes)) < 0)
      return;
    printf(rc != 0 ? "\nNote: Vbios files rear segm compare-------------------------Mismatch \n"
                   : "\nNote: Vbios files rear segm compare-------------------------PASS \n");
  }
}

// ---------------------------------------------------------------------------
// Help and the action entry.

namespace {

const std::vector<help_entry_t> kMainPrimary = {
    {"qxflash [option] -h/--help: ",
     {"\t\tFormat: qxflash [option/s] <command> [parameter1] [parameter2] [parameter3] ",
      "\t\tNote: Placing the option/s before the command and parameters!  ",
      "\t\t  eg: It is recommended to place [--index <Num>/<a>] at the beginning of the command "
      "string for ZMU adapter selection!"}},
    {"qxflash [option] --list: ",
     {"\t\tDisplay information of all MARAVEL adapters in the system;",
      "\t\tDisplay information of adapter [Num] if specified.",
      "\t\tNote: Set adapter num or all adapter by option[--index <Num>/<a>]. "}},
    {"qxflash [option] --allInfo: ",
     {"\t\tDisplay advanced information of all MARAVEL adapters on system;",
      "\t\tDisplay advanced information of adapter [Num] if specified."}},
    {"qxflash [option] --opnInfo: ", {"\t\tDisplay OPN infomation of adapter [Num] if specified."}},
    {"qxflash [option] --securityState: ",
     {"\t\tDisplay Security state infomation of adapter [Num] if specified."}},
    {"qxflash [option] --update <filename>: ",
     {"\t\tWrite VBIOS image in file <filename> to flash ROM in Adapter <Num>. or all Adapter <a> "}},
    {"qxflash [option] --save <filename>: ",
     {"\t\tSave VBIOS image from adapter <Num> to file <filename>.",
      "\t\tNote: Set adapter num by option[--index <Num>]. "}},
    {"qxflash [option] --fileVbiosInfo <filename>: ",
     {"\t\tDisplay advanced information from the specified vbios file."}},
    {"qxflash [option] --erase [KB]:",
     {"\t\tEarse all rom chip or specified size in Adapter <Num> or all Adapter. "}},
    {"qxflash [option] --compare <filename> [filename]: ",
     {"\t\tCompare file and adapter <Num> flash vbios content;",
      "\t\tCompare different file vbios content [filename] if specified."}},
    {"qxflash [option] --version [filename]: ",
     {"\t\tDisplay flash VBIOS version;", "\t\tDisplay VBIOS version from the specified vbios file."}},
    {"qxflash [option] --verify [filename]: ",
     {"\t\tVerify the specified vbios file on the specified adapter board."}},
};
const std::vector<help_entry_t> kMainOptions = {
    {"--index <Num>/<a>: ",
     {"\t\tSpecify MARAVEL Adapter <Num> or all Adapter <a> for subsequent operations."}},
    {"--reboot: ", {"\t\tSystem reboot."}},
    {"--reset: ", {"\t\tZMU Board reset."}},
};
const std::vector<help_entry_t> kMorePrimary = {
    {"qxflash [option] --updateHbmRprByFile <filename>: ",
     {"\t\tWrite hbm repair image in file <filename> to flash ROM in Adapter <Num>. or all Adapter "
      "<a>. "}},
    {"qxflash [option] --updateLogByFile <filename>:",
     {"\t\tWrite VBIOS reserved image in file <filename> to flash ROM in Adapter <Num>. or all "
      "Adapter <a>. "}},
    {"qxflash [option] --updateLogByData Value:",
     {"\t\tWrite LOG [0-9a-f] to flash ROM(VBIOS reserved area) in Adapter <Num>. or all Adapter "
      "<a>. "}},
    {"qxflash [option] --saveLog <filename>:",
     {"\t\tRead LOG (VBIOS reserved area)from adapter <Num> to file <filename>. ",
      "\t\tNote: Set adapter num by option[--index <Num>]. "}},
    {"qxflash [option] --eraseFlashHeader: ",
     {"\t\tErase the first 64KB of flash in Adapter <Num> or all Adapter <a>. "}},
    {"qxflash [option] --eraseFlashLog:", {"\t\tEarse LOG area in Adapter <Num> or all Adapter. "}},
};
const std::vector<help_entry_t> kMoreOptions = {
    {"--SetReadType <mode>:", {"\t\tSpecify read mode."}},
    {"--in <srcfile>:", {"\t\tThe source vbios name for the Custom OPN VBIOS."}},
    {"--of <dstfile>:", {"\t\tThe destination vbios name for the Custom OPN VBIOS."}},
    {"--passwd:", {"\t\tInput admin password."}},
    {"--profile <filename(csv)>: ",
     {"\t\tWrites the specified <Value> at the specified flash <Addr>; Tips:it rely on the --update "
      "option"}},
    {"--SetVbiosType <vbios_type>:", {"\t\tSpecify burn vbios type[1:SIGN_ENC;2:SIGN]."}},
    {"--SetSpiClkDiv <clk_div>:", {"\t\tModify clk div."}},
    {"--force:", {"\t\tForce burn file Regardless of the SMU firmware and don't verify the vbios.\n"}},
};

void PrintEntries(const std::vector<help_entry_t> &shared, const std::vector<help_entry_t> &own) {
  for (const auto *list : {&shared, &own})
    for (const help_entry_t &e : *list) {
      printf("%s\n", e.head);
      for (const char *line : e.lines)
        printf("%s\n", line);
    }
}

}  // namespace

void vbflash_help(const vbflash_module_t &module, bool more) {
  if (!more) {
    printf("\n---------- MARAVEL VBIOS Update Utility. Help info --------------- \n");
    printf("-- Primary Commands --\n");
    PrintEntries(kMainPrimary, module.main_primary);
    printf("\n-- Options --\n");
    PrintEntries(kMainOptions, module.main_options);
    return;
  }
  printf("\n---------------------- qxflash More Help info ---------------------- \n");
  printf("-- Additional Primary Commands --\n");
  PrintEntries(kMorePrimary, module.more_primary);
  printf("\n-- Additional options --\n");
  PrintEntries(kMoreOptions, module.more_options);
}

int vbflash_action(const vbflash_module_t &module, int argc, char **argv, int (*opn_to_file)()) {
  vmodule = &module;
  memset(&vconf, 0, sizeof vconf);
  memset(&ist, 0, sizeof ist);
  ist.kind = -1;
  ist.addr = -1;
  ist.val = -1;
  vconf.adapter_index = 8;
  vconf.spi_clk_div = 3;
  const int parsed = parse_flash_argument(argc, argv);
  if (parsed == kInfoRan)
    return 0;
  if (parsed != 0)
    return -1;
  if (opn_to_file != nullptr && vconf.opn_set && vconf.out_file_name[0] && vconf.file_name[0]) {
    const int rc = opn_to_file();
    printf("%s: OPN: 0x%04x TO %s\n", rc >= 0 ? "SUCCESS" : "ERROR", vconf.opn, vconf.out_file_name);
    return 0;
  }
  bool failed = false;
  auto run = [&](int j) {
    set_dieid(static_cast<uint8_t>(j));
    if (do_vbflash(j) != 0) {
      if (vconf.burn_report)
        printf("-----------[ERROR] ZMU_%d burn vbios failed -----------\n", j);
      failed = true;
      return;
    }
    if (vconf.burn_report)
      printf("-----------[OK] ZMU_%d burn vbios successful -----------\n", j);
    if (vconf.reset_after)
      zmu_reset_board(j);
  };
  if (vconf.all_adapters) {
    const ainfo_t info = Adapters();
    for (int j = 0; j < info.count; ++j)
      run(j);
  } else {
    run(vconf.adapter_index);
  }
  if (failed)
    return -1;
  if (vconf.reboot_after)
    reboot_board_system();
  return 0;
}
