// qxflash: verifies, writes, reads back and compares the firmware in the
// SPI flash of each accelerator board.  The frame checks privileges, opens
// the device-access library, picks the board-family module and hands it
// the command line.
#include <unistd.h>

#include <cstdio>

#include "platform/paths/paths.h"
#include "qxflash/handlerbase.h"
#include "qxflash/libsmn.h"
#include "qxflash/qxflash_cmd_prepraser.h"
#include "qxflash/qxflash_init_v2.h"

int main(int argc, char **argv) {
  printf("QxFlash version\033[0;35m %d.%d.%d\033[m%s", kQxflashMajor, kQxflashMinor, kQxflashPatch,
         " (firmware flash tool of the Zmu accelerator boards)\n");
  // A simulated machine belongs to whoever runs it.
  if (geteuid() != 0 && !platform::Simulated()) {
    printf("Application requires administrative privileges.\n");
    return -1;
  }
  if (SmnInit() < 0) {
    printf("[ERROR]:SMN Init failed !\n\n");
    return -1;
  }
  const qx_module_t *row = nullptr;
  bool show_help = false;
  if (argc < 2 || argv[1][0] == '-') {
    int type = 3;
    const int rc = qxflash_preprase_adapter_type(argc, argv, &type);
    if (rc == 1) {
      printf("[ERROR] Failed obtain ZMU adapter! \n");
      return -1;
    }
    row = get_qxflash_cmd_module_ptr(type);
    show_help = rc == 2;
  } else {
    row = get_cmd_tool_module(argv);
    if (row->name == nullptr) {
      printf("[ERROR]: Parsing the Options[%s] failed of Command-Line! \n", argv[1]);
      return -1;
    }
  }
  if (lowleve_interface_init(row) < 0) {
    printf("ERROR:  lowleve_interface_init init failed! \n");
    return -1;
  }
  if (argc == 2 && argv[1][0] != '-') {
    display_module_help(row->name);
    lowleve_interface_destroy();
    return 0;
  }
  if (show_help) {
    display_module_help(row->name);
    lowleve_interface_destroy();
    return 0;
  }
  const int status = zmu_cmd_action_handler(argc, argv, row);
  printf("\n");
  lowleve_interface_destroy();
  return status;
}
