// The Quenlo module's options, help and module description.
#include "qxflash/handlervbflash_ql.h"

#include <cstdio>
#include <cstdlib>

#include "qxflash/actionvbflash_ql.h"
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
    {"subsysId", required_argument, nullptr, OPT_SUBSYS_ID},
    {"force", no_argument, nullptr, OPT_FORCE},
    {"overWrt", no_argument, nullptr, OPT_OVERWRITE},
    {"reset", no_argument, nullptr, OPT_RESET},
    {"reboot", no_argument, nullptr, OPT_REBOOT},
    {"index", required_argument, nullptr, OPT_INDEX},
    {"passwd", no_argument, nullptr, OPT_PASSWD},
    {nullptr, 0, nullptr, 0}};

int parse_ql_argument(int code, const char *value, int, char **) {
  switch (code) {
    case OPT_SUBSYS_ID:
      vconf.subsys_id_set = 1;
      vconf.subsys_id = static_cast<uint16_t>(strtoul(value, nullptr, 16));
      return 0;
    case OPT_OVERWRITE:
      vconf.overwrite = 1;
      return 0;
    case OPT_XHMI:
      printf("--xhmi [speed] support command on QUENLO board!!!\n");
      return 0;
    default:
      return -1;
  }
}

const vbflash_module_t kQlModule = {
    "qlflash",
    FAMILY_QL,
    long_flash_options,
    parse_ql_argument,
    ql_family_check,
    ql_prepare_opn,
    ql_write_file_to_flash,
    nullptr,
    vtlb_file_listing,
    vtlb_compare_two_files,
    vtlb_compare_rom_with_files,
    0xC0000,
    true,
    true,
    {},
    {{"--overWrt: ", {"\t\tBurn the original vbios file to flash. \n"}}},
    {{"qxflash [option] --eraseFlash:", {"\t\tEarse all area in Adapter <Num> or all Adapter. "}}},
    {{"--subsysId <subsystem id>:", {"\t\tInput subsystem id for the Custom subsys_id VBIOS."}}},
};

}  // namespace

void vbflash_ql_help(char **) { vbflash_help(kQlModule, false); }

int vbflash_ql_action(int argc, char **argv, const qx_module_t *) {
  return vbflash_action(kQlModule, argc, argv);
}
