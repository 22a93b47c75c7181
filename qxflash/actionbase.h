// The options every board family shares (dies, security state, postcodes,
// compute units, substrate, CTF temperature) and the register and memory
// peek/poke actions that are ready to be bound to options.
#pragma once

#include "qxflash/handlerbase.h"

extern const base_option_t baseaction[9];

void base_addoptions();
void base_help();
int base_check_action(const char *name, const char *arg);

int action_i(const char *arg);
int action_all(const char *arg);
int action_read_security(const char *arg);
int action_postcode(const char *arg);
int action_bootcode_postcode(const char *arg);
int action_cunum(const char *arg);
int action_sub(const char *arg);
int action_ctf(const char *arg);

int action_read(const char *arg);
int action_read16(const char *arg);
int action_write(const char *arg);
int action_write16(const char *arg);
int action_read_mp(const char *arg);
int action_read_mp_private(const char *arg);
int action_write_mp(const char *arg);
int action_write_mp_private(const char *arg);
int action_read_hbm(const char *arg);
int action_write_hbm(const char *arg);
int action_read_hbm_pcie(const char *arg);
int action_write_hbm_pcie(const char *arg);
int action_gasket_unlock();
