// The Orvik module's options, help and module description.
#include "qxflash/handlervbflash_ov.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qxflash/actionvbflash_ov.h"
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
    {"SetReadType", required_argument, nullptr, OPT_READ_TYPE},
    {"SetVbiosType", required_argument, nullptr, OPT_VBIOS_TYPE},
    {"SetSpiClkDiv", required_argument, nullptr, OPT_SPI_CLK},
    {"xhmi", required_argument, nullptr, OPT_XHMI},
    {"in", required_argument, nullptr, OPT_IN},
    {"of", required_argument, nullptr, OPT_OF},
    {"opn", required_argument, nullptr, OPT_OPN},
    {"force", no_argument, nullptr, OPT_FORCE},
    {"updateOpn", no_argument, nullptr, OPT_UPDATE_OPN},
    {"board", optional_argument, nullptr, OPT_BOARD},
    {"ecc", optional_argument, nullptr, OPT_ECC},
    {"rate", optional_argument, nullptr, OPT_RATE},
    {"reset", no_argument, nullptr, OPT_RESET},
    {"reboot", no_argument, nullptr, OPT_REBOOT},
    {"index", required_argument, nullptr, OPT_INDEX},
    {"passwd", no_argument, nullptr, OPT_PASSWD},
    {nullptr, 0, nullptr, 0}};

int parse_ov_argument(int code, const char *value, int argc, char **argv) {
  switch (code) {
    case OPT_XHMI:
      vconf.xhmi_on = 1;
      vconf.xhmi_code = 0;
      if (all_digits(value)) {
        const int speed = atoi(value);
        if (speed == 23)
          vconf.xhmi_code = 1;
        else if (speed == 8)
          vconf.xhmi_code = 7;
        else if (speed != 16)
          printf("WARNING: the xhmi speed value is invalid! now use default value(16)\n");
      }
      return 0;
    case OPT_OPN:
      if (!check_password("urgency_pwd", "Dangerous,please input the password:")) {
        printf("Error: Incorrect password!!!\n");
        return -1;
      }
      vconf.opn_set = 1;
      vconf.opn = static_cast<int>(strtoul(value, nullptr, 16));
      return 0;
    case OPT_UPDATE_OPN:
      vconf.update_opn = 1;
      return 0;
    case OPT_BOARD:
      printf("Warning: --board [type] Not support command on Orvik board! \n");
      return 0;
    case OPT_ECC:
      printf("Warning: --ecc [val] Not support command on Orvik board! \n");
      return 0;
    case OPT_RATE:
      printf("Warning: --rate [val] Not support command on Orvik board! \n");
      return 0;
    default:
      return -1;
  }
}

const vbflash_module_t kOvModule = {
    "ovflash",
    FAMILY_OV,
    long_flash_options,
    parse_ov_argument,
    ov_family_check,
    ov_prepare_opn,
    ov_write_file_to_flash,
    nullptr,
    ov_file_listing,
    ov_compare_two_files,
    ov_compare_rom_with_files,
    8 * 1024,
    false,
    false,
    {},
    {{"--xhmi [speed]: ",
      {"\t\tEnable xhmi setting when burn vbios,the speed only support 8/16/23,default value is 16"}}},
    {},
    {{"--opn <opn>:", {"\t\tInput opn for the Custom OPN VBIOS."}},
     {"--updateOpn:", {"\t\tupdate opn when burn vbios."}}},
};

}  // namespace

void vbflash_ov_help(char **) { vbflash_help(kOvModule, false); }

int vbflash_ov_action(int argc, char **argv, const qx_module_t *) {
  return vbflash_action(kOvModule, argc, argv, ov_opn_to_file);
}
