// Module table, module lookups, option list set-up and the tool's usage.
#include "qxflash/qxflash_init_v2.h"

#include <cstdio>
#include <cstring>

#include "qxflash/actionbase.h"
#include "qxflash/handlerbase.h"
#include "qxflash/handlervbflash_ov.h"
#include "qxflash/handlervbflash_pl.h"
#include "qxflash/handlervbflash_ql.h"
#include "qxflash/libsmn.h"

const qx_module_t qx_mHandlers[] = {
    {"ovflash", "Displays options for flash operations on Orvik board", 2, vbflash_ov_help,
     vbflash_ov_action, nullptr},
    {"plflash", "Displays options for flash operations on PL/WK board", 3, vbflash_pl_help,
     vbflash_pl_action, nullptr},
    {"qlflash", "Displays options for flash operations on VQL/RQL board", 4, vbflash_ql_help,
     vbflash_ql_action, nullptr},
    {nullptr, nullptr, 0, nullptr, nullptr, nullptr}};

namespace {

const qx_module_t *EndRow() {
  const qx_module_t *row = qx_mHandlers;
  while (row->name != nullptr)
    ++row;
  return row;
}

}  // namespace

int module_type_of_board(int board_type) {
  switch (board_type) {
    case 1:
      return 2;
    case 2:
    case 3:
      return 3;
    case 4:
      return 4;
    default:
      return 0;
  }
}

const qx_module_t *get_qxflash_cmd_module_ptr(int type) {
  for (const qx_module_t *row = qx_mHandlers; row->name != nullptr; ++row)
    if (row->type == type)
      return row;
  return EndRow();
}

const qx_module_t *get_cmd_tool_module(char **argv) {
  for (const qx_module_t *row = qx_mHandlers; row->name != nullptr; ++row)
    if (argv[1] != nullptr && strcmp(row->name, argv[1]) == 0)
      return row;
  return EndRow();
}

int lowleve_interface_init(const qx_module_t *) {
  clear_options();
  for (const qx_module_t *row = qx_mHandlers; row->name != nullptr; ++row)
    if (row->add_options != nullptr)
      row->add_options();
  base_addoptions();
  return 0;
}

void lowleve_interface_destroy() {
  clear_options();
  SmnDestroy();
}

void display_module_help(const char *name) {
  for (const qx_module_t *row = qx_mHandlers; row->name != nullptr; ++row)
    if (strcmp(row->name, name) == 0) {
      char *argv[] = {const_cast<char *>(name), nullptr};
      row->help(argv);
      return;
    }
}

void usage() {
  printf("Maravel ZMU Qxflash tool(qxflash_%d_%d_%d_release).\n", kQxflashMajor, kQxflashMinor,
         kQxflashPatch);
  printf("HELP:\n");
  for (const qx_module_t *row = qx_mHandlers; row->name != nullptr; ++row)
    printf("\tQXFLASH %-10s%s\n", row->name, row->desc);
  printf("\nCOMMAND\n");
  base_help();
  printf("\n");
}
