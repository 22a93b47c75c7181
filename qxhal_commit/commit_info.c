/* The commit-id table of one package build and its lookup.  The ids come
 * from the generated commit_id.h (the source tree's HEAD at build time). */
#include "qxhal_commit/qxhal_commit.h"

#include <string.h>

#include "commit_id.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT const struct commit_info g_commit_info[QXHAL_COMMIT_RECORD_COUNT] = {
    {"qx-smi", QXHAL_BUILD_COMMIT_ID},
    {"qxmgr", QXHAL_BUILD_COMMIT_ID},
    {"ROCT-Thunk-Interface", QXHAL_BUILD_COMMIT_ID},
    {"qxzmu", QXHAL_BUILD_COMMIT_ID},
    {"rocvorn", QXHAL_BUILD_COMMIT_ID},
    {"qx-virtual", QXHAL_BUILD_COMMIT_ID},
    {"qxcapture", QXHAL_BUILD_COMMIT_ID},
    {"qxcoredump", QXHAL_BUILD_COMMIT_ID},
    {"qxfatbinary", QXHAL_BUILD_COMMIT_ID},
    {"qxobjdump", QXHAL_BUILD_COMMIT_ID},
    {"qxptxas", QXHAL_BUILD_COMMIT_ID},
    {"qxlog", QXHAL_BUILD_COMMIT_ID},
    {"qxflash", QXHAL_BUILD_COMMIT_ID},
    {"zmureg", QXHAL_BUILD_COMMIT_ID},
    {"sample-codeprint", QXHAL_BUILD_COMMIT_ID},
    {"sample-xgmi", QXHAL_BUILD_COMMIT_ID},
    {"sample-pcie", QXHAL_BUILD_COMMIT_ID},
    {"sample", QXHAL_BUILD_COMMIT_ID},
    {"sample-async", QXHAL_BUILD_COMMIT_ID},
    {"sample-devprof", QXHAL_BUILD_COMMIT_ID},
    {"sample-kernprof", QXHAL_BUILD_COMMIT_ID},
};

EXPORT const char *const invalid_id = "ffffffffffffffffffffffffffffffffffffffff";

EXPORT const char *get_commit_id_by_project_name(const char *project_name) {
  for (int i = 0; i < QXHAL_COMMIT_RECORD_COUNT; ++i) {
    if (strcmp(project_name, g_commit_info[i].project_name) == 0)
      return g_commit_info[i].commit_id;
  }
  return invalid_id;
}
