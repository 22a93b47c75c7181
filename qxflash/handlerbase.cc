// The option list and the generic action handler.
#include "qxflash/handlerbase.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "qxflash/base.h"
#include "qxflash/interface.h"
#include "qxflash/misc.h"
#include "qxflash/qxflash_init_v2.h"

namespace {

struct cmd_option_t {
  std::string name;  // cut at its first '='
  int has_arg;
  int (*handler)(const char *arg);
};

std::list<cmd_option_t> cmd_list_head;

}  // namespace

void clear_options() { cmd_list_head.clear(); }

int ip_addoptions(int count, const base_option_t *options) {
  if (options == nullptr)
    return -1;
  for (int i = 0; i < count; ++i) {
    std::string name(options[i].name, strnlen(options[i].name, 60));
    name = name.substr(0, name.find('='));
    cmd_list_head.push_back({name, options[i].has_arg, options[i].handler});
  }
  return 0;
}

int zmu_cmd_action_handler(int argc, char **argv, const qx_module_t *row) {
  if (argc >= 3 && argv[0][0] != '-' && argv[1][0] != '-') {
    printf("[Error] ./qxflash invalid action/cmd!\n");
    return -1;
  }
  return cmd_action_handler(argc, argv, row);
}

int cmd_action_handler(int argc, char **argv, const qx_module_t *row) {
  if (row->type == 2 || row->type == 3 || row->type == 4)
    return row->action(argc, argv, row);
  std::vector<struct option> longopts;
  for (const cmd_option_t &o : cmd_list_head)
    longopts.push_back({o.name.c_str(), o.has_arg, nullptr, static_cast<int>(longopts.size())});
  longopts.push_back({nullptr, 0, nullptr, 0});
  optind = 0;
  int last = -1;
  for (int c; (c = getopt_long_only(argc, argv, "h", longopts.data(), nullptr)) != -1;) {
    if (c == 'h') {
      usage();
      continue;
    }
    if (c == '?') {
      printf("[Error] Unrecognizable cmd on the ZMU Board! \n");
      continue;
    }
    if (c == last)
      continue;
    last = c;
    const std::string name = longopts[static_cast<size_t>(c)].name;
    const cmd_option_t *found = nullptr;
    for (const cmd_option_t &o : cmd_list_head)
      if (o.name.rfind(name, 0) == 0) {
        found = &o;
        break;
      }
    if (found == nullptr) {
      printf("./qxflash unrecognized options '%s'\n", name.c_str());
      continue;
    }
    if (!is_all_node()) {
      found->handler(optarg);
      continue;
    }
    ainfo_t info;
    return_ainfo(&info);
    for (int die = 0; die < info.count; ++die) {
      printf("----die %d-----------\n", die);
      if (!info.barg[die].ready) {
        printf("ERROR: ZMU adapter_%d bar maped failed! \n", die);
        continue;
      }
      set_dieid(static_cast<uint8_t>(die));
      char copy[40] = {};
      if (optarg != nullptr)
        snprintf(copy, sizeof copy, "%s", optarg);
      found->handler(optarg != nullptr ? copy : nullptr);
    }
  }
  return 0;
}
