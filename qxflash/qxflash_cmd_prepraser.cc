// Module choice from the adapters' board types.
#include "qxflash/qxflash_cmd_prepraser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qxflash/base.h"
#include "qxflash/common_api.h"
#include "qxflash/qxflash_init_v2.h"

namespace {

// The module type of die n's board, or 0 after the message.
int ModuleOfDie(int n) {
  const uint16_t opn = drv_get_real_board_opn(n);
  const int board = drv_get_devtype_via_opn(opn);
  const int type = module_type_of_board(board);
  if (type == 0)
    printf("[ERROR]: Unknown board[device type: 0x%x] \n", board);
  return type;
}

int FirstKnown(int count) {
  for (int n = 0; n < count; ++n)
    if (int type = ModuleOfDie(n))
      return type;
  return 0;
}

bool Digits(const char *s) {
  if (*s == 0)
    return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9')
      return false;
  return true;
}

}  // namespace

int qxflash_preprase_adapter_type(int argc, char **argv, int *module_type) {
  ainfo_t info;
  memset(&info, 0, sizeof info);
  return_ainfo(&info);
  if (info.count == 0 || info.count > 8) {
    printf("ERROR: Total %d compute adapters present in system. \n", info.count);
    return 1;
  }
  int result = 0;
  bool chosen = false;
  if (argc <= 1) {
    result = 2;
  } else {
    // Only the exact names count (-h/--help, -i/--index), so an option
    // that merely begins like one (--in) is left to the module.
    for (int i = 1; i < argc && result == 0; ++i) {
      const std::string arg(argv[i], strnlen(argv[i], 256));
      const std::string name = arg.substr(arg.rfind("--", 0) == 0 ? 2 : 1, arg.find('=') - (arg.rfind("--", 0) == 0 ? 2 : 1));
      if (arg[0] != '-')
        continue;
      if (name == "h" || name == "help") {
        if (argc == 2)
          result = 2;
        continue;
      }
      if (name != "i" && name != "index")
        continue;
      const char *value = nullptr;
      if (arg.find('=') != std::string::npos)
        value = argv[i] + arg.find('=') + 1;
      else if (i + 1 < argc)
        value = argv[++i];
      if (value == nullptr || argc <= 2) {
        printf("Error Format: qxflash --index <num>/<a> [--cmd] \n");
        result = 2;
      } else if (Digits(value)) {
        const long n = strtol(value, nullptr, 10);
        if (n >= info.count) {
          printf("Error input! Format: Input the qxflash adapter index is bigger than total num: %d\n",
                 info.count);
          result = 1;
        } else if (int type = ModuleOfDie(static_cast<int>(n))) {
          *module_type = type;
          chosen = true;
        } else {
          result = 1;
        }
      } else if (strcmp(value, "a") == 0) {
        if (int type = FirstKnown(info.count)) {
          *module_type = type;
          chosen = true;
        } else {
          result = 1;
        }
      } else {
        printf("Error input! Format: qxflash --index <adapter num>/<a> [--cmd]\n");
        result = 1;
      }
    }
    if (result == 1 || chosen)
      return result;
  }
  if (int type = FirstKnown(info.count)) {
    *module_type = type;
    return result;
  }
  return 1;
}
