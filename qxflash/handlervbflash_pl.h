// The Pellam-family flash module "plflash" (QZ40 and QZ40_AI boards): its
// entries in the frame's module table.
#pragma once

struct qx_module_t;

void vbflash_pl_help(char **argv);
int vbflash_pl_action(int argc, char **argv, const qx_module_t *row);
