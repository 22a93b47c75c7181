// The Quenlo-family flash module "qlflash" (VQL and RQL boards): its entries
// in the frame's module table.
#pragma once

struct qx_module_t;

void vbflash_ql_help(char **argv);
int vbflash_ql_action(int argc, char **argv, const qx_module_t *row);
