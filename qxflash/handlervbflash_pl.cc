// The Pellam module's options, help and module description.
#include "qxflash/handlervbflash_pl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qxflash/actionvbflash_pl.h"
#include "qxflash/settings.h"
#include "qxflash/vbflash_common.h"

namespace {

const struct option long_flash_options[] = {
    {"save", required_argument, nullptr, OPT_SAVE},
    {"saveLog", required_argument, nullptr, OPT_SAVE_LOG},
    {"update", required_argument, nullptr, OPT_UPDATE},
    {"updateLogByFile", required_argument, nullptr, OPT_UPDATE_LOG_FILE},
    {"updateLogByData", required_argument, nullptr, OPT_UPDATE_LOG_DATA},
    {"updateHbmRprByFile", required_argument, nullptr, OPT_UPDATE_HBM},
    {"profile", required_argument, nullptr, OPT_PROFILE},
    {"erase", optional_argument, nullptr, OPT_ERASE},
    {"eraseFlashLog", no_argument, nullptr, OPT_ERASE_LOG},
    {"eraseFlashHeader", no_argument, nullptr, OPT_ERASE_HEADER},
    {"eraseFlash", no_argument, nullptr, OPT_ERASE_FLASH},
    {"SetReadType", required_argument, nullptr, OPT_READ_TYPE},
    {"SetVbiosType", required_argument, nullptr, OPT_VBIOS_TYPE},
    {"SetSpiClkDiv", required_argument, nullptr, OPT_SPI_CLK},
    {"xhmi", required_argument, nullptr, OPT_XHMI},
    {"in", required_argument, nullptr, OPT_IN},
    {"of", required_argument, nullptr, OPT_OF},
    {"opn", required_argument, nullptr, OPT_OPN},
    {"subsysId", required_argument, nullptr, OPT_SUBSYS_ID},
    {"force", no_argument, nullptr, OPT_FORCE},
    {"overWrt", no_argument, nullptr, OPT_OVERWRITE},
    {"board", optional_argument, nullptr, OPT_BOARD},
    {"ecc", optional_argument, nullptr, OPT_ECC},
    {"rate", optional_argument, nullptr, OPT_RATE},
    {"umc", no_argument, nullptr, OPT_UMC},
    {"reset", no_argument, nullptr, OPT_RESET},
    {"reboot", no_argument, nullptr, OPT_REBOOT},
    {"index", required_argument, nullptr, OPT_INDEX},
    {"passwd", no_argument, nullptr, OPT_PASSWD},
    {nullptr, 0, nullptr, 0}};

// The value of an option with an optional argument: its own, else the next
// argument when that is no option.
const char *OptionalValue(const char *value, int argc, char **argv) {
  if (value != nullptr)
    return value;
  if (optind < argc && argv[optind][0] != '-')
    return argv[optind];
  return nullptr;
}

int parse_pl_argument(int code, const char *value, int argc, char **argv) {
  switch (code) {
    case OPT_UMC:
      if (vconf.cmd != 0) {
        printf("Format: qxflash [--index <num>/<all>] --umc [--ecc|--board|--rate]\n");
        printf("ERROR: --umc only work with --ecc|--board|--rate\n");
        return -1;
      }
      vconf.cmd = CMD_UMC;
      return 0;
    case OPT_BOARD: {
      const char *v = OptionalValue(value, argc, argv);
      vconf.board_state = 2;
      if (all_digits(v)) {
        vconf.board_state = 1;
        vconf.board_type = static_cast<uint8_t>(atoi(v));
      } else if (v != nullptr && strcmp(v, "auto") == 0) {
        vconf.board_state = 1;
        vconf.board_type = 0xFF;
      }
      return 0;
    }
    case OPT_ECC: {
      const char *v = OptionalValue(value, argc, argv);
      vconf.ecc_state = 2;
      if (all_digits(v)) {
        vconf.ecc_state = 1;
        vconf.ecc = static_cast<uint8_t>(atoi(v));
      } else if (v != nullptr && (strcmp(v, "on") == 0 || strcmp(v, "off") == 0)) {
        vconf.ecc_state = 1;
        vconf.ecc = strcmp(v, "off") == 0 ? 1 : 0;
      }
      return 0;
    }
    case OPT_RATE: {
      const char *v = OptionalValue(value, argc, argv);
      vconf.rate_state = 2;
      if (all_digits(v)) {
        vconf.rate_state = 1;
        vconf.rate = atoi(v);
      } else if (v != nullptr && strcmp(v, "auto") == 0) {
        vconf.rate_state = 1;
        vconf.rate = 255;
      }
      return 0;
    }
    case OPT_SUBSYS_ID:
      vconf.subsys_id_set = 1;
      vconf.subsys_id = static_cast<uint16_t>(strtoul(value, nullptr, 16));
      return 0;
    case OPT_OVERWRITE:
      vconf.overwrite = 1;
      return 0;
    case OPT_OPN:
      if (!check_password("urgency_pwd", "Dangerous,please input the password:")) {
        printf("Error: Incorrect password!!!\n");
        return -1;
      }
      vconf.opn_set = 1;
      vconf.opn = static_cast<int>(strtoul(value, nullptr, 16));
      return 0;
    case OPT_XHMI:
      printf("Warning: --xhmi [speed] Not support command on PELLAM board!!!\n");
      return 0;
    default:
      return -1;
  }
}

const vbflash_module_t kPlModule = {
    "plflash",
    FAMILY_PL,
    long_flash_options,
    parse_pl_argument,
    pl_family_check,
    pl_prepare_opn,
    pl_write_file_to_flash,
    pl_umc_command,
    vtlb_file_listing,
    vtlb_compare_two_files,
    vtlb_compare_rom_with_files,
    0xC0000,
    true,
    true,
    {{"qxflash [option] --umc [option] ",
      {"\t\tDisplay or modify the UMC parameters of the flash; combine it with --ecc, --rate or "
       "--board.",
       "\t\t  eg: ./qxflash [--index 0] --umc --ecc off  (switch ECC off on adapter 0)"}}},
    {{"--board [type]: ",
      {"\t\tModify/Read umc board type when burn vbios.",
       "\t\t\t0-3: QZ40 reference boards A01-D01; 4-7: QZ40 air-cooled boards A01-D01;",
       "\t\t\t8-11: QZ40 liquid-cooled boards A01-D01; 12-14: QZ40_AI air-cooled, liquid-cooled and "
       "HPC boards;",
       "\t\t\t16: QZ40 HPC board; 18: QZ40 production test board;",
       "\t\t\tauto: Auto detect board type by vbios. "}},
     {"--ecc [val]: ", {"\t\tModify/Read umc ecc on/off when burn vbios. \n\t\t\t on: ecc on, off: ecc off"}},
     {"--rate [val]: ",
      {"\t\tModify/Read gddr6 data rate when burn vbios.",
       "\t\t\tauto, 10000, 12000, 14000, 15000, 16000 (Mbps)"}},
     {"--overWrt: ", {"\t\tBurn the original vbios file to flash. \n"}}},
    {{"qxflash [option] --eraseFlash:", {"\t\tEarse all area in Adapter <Num> or all Adapter. "}}},
    {{"--opn <opn>:", {"\t\tInput opn for the Custom OPN VBIOS."}},
     {"--subsysId <subsystem id>:", {"\t\tInput subsystem id for the Custom subsys_id VBIOS."}}},
};

}  // namespace

void vbflash_pl_help(char **) { vbflash_help(kPlModule, false); }

int vbflash_pl_action(int argc, char **argv, const qx_module_t *) {
  return vbflash_action(kPlModule, argc, argv, pl_opn_to_file);
}
