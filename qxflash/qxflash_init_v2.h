// The flash tool's module table and the set-up of its option list.
#pragma once

struct qx_module_t {
  const char *name;
  const char *desc;
  int type;
  void (*help)(char **argv);
  int (*action)(int argc, char **argv, const qx_module_t *row);
  void (*add_options)();
};

extern const qx_module_t qx_mHandlers[];

inline constexpr int kQxflashMajor = 1, kQxflashMinor = 3, kQxflashPatch = 6;

const qx_module_t *get_qxflash_cmd_module_ptr(int type);
const qx_module_t *get_cmd_tool_module(char **argv);
int lowleve_interface_init(const qx_module_t *row);
void lowleve_interface_destroy();
void display_module_help(const char *name);
void usage();
// The module type that serves a board type, or 0.
int module_type_of_board(int board_type);
