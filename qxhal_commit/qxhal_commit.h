/* Build commit ids of the package's components, looked up by project name. */
#ifndef QXHAL_COMMIT_QXHAL_COMMIT_H_
#define QXHAL_COMMIT_QXHAL_COMMIT_H_

#ifdef __cplusplus
extern "C" {
#endif

#define QXHAL_COMMIT_RECORD_COUNT 21

/* 142 bytes: both texts NUL-terminated; the id is 40 lowercase hex digits. */
struct commit_info {
  char project_name[101];
  char commit_id[41];
};

extern const struct commit_info g_commit_info[QXHAL_COMMIT_RECORD_COUNT];
/* Forty 'f' characters: the answer for a project not in the table. */
extern const char *const invalid_id;

/* Never null; the text lives as long as the library stays loaded. */
const char *get_commit_id_by_project_name(const char *project_name);

#ifdef __cplusplus
}
#endif

#endif /* QXHAL_COMMIT_QXHAL_COMMIT_H_ */
