// The Orvik-family flash module "ovflash": its entries in the frame's
// module table.
#pragma once

struct qx_module_t;

void vbflash_ov_help(char **argv);
int vbflash_ov_action(int argc, char **argv, const qx_module_t *row);
