// The SMN bus lock file that keeps other processes off a device's SMN
// window, and the bus log of a device.
#pragma once

#include <cstdio>

int smn_lock_init(int index, int variant);
void smn_lock(int fd);
void smn_unlock(int fd);
int smn_trylock(int fd);
void smn_lock_destory(int fd);

FILE *smn_sync_info_init(int index);
int smn_write_sync_info(FILE *stream, const char *text);
void smn_sync_info_destory(FILE *stream);
