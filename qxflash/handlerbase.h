// The frame's generic option machinery: an option list filled with option
// tables, run through getopt_long_only, once per die when all dies are
// selected.
#pragma once

struct qx_module_t;

struct base_option_t {
  const char *name;
  const char *desc;
  int has_arg;
  int (*handler)(const char *arg);
  int reserved;
};

int ip_addoptions(int count, const base_option_t *options);
void clear_options();
int zmu_cmd_action_handler(int argc, char **argv, const qx_module_t *row);
int cmd_action_handler(int argc, char **argv, const qx_module_t *row);
