/* A stand-in of the package's commit-id library whose answers the test
 * chooses: QXTEST_COMMIT_TABLE holds "key=id" entries separated by ";".
 * A key it does not list is answered with forty 'f' characters. */
#include <stdlib.h>
#include <string.h>

#define EXPORT __attribute__((visibility("default")))

EXPORT const char *const invalid_id = "ffffffffffffffffffffffffffffffffffffffff";

EXPORT const char *get_commit_id_by_project_name(const char *project_name) {
  static char answers[8][128];
  static int next = 0;
  const char *table = getenv("QXTEST_COMMIT_TABLE");
  size_t key_len = strlen(project_name);
  for (const char *entry = table; entry != NULL && *entry != '\0';) {
    const char *end = strchr(entry, ';');
    size_t len = end != NULL ? (size_t)(end - entry) : strlen(entry);
    if (len > key_len && strncmp(entry, project_name, key_len) == 0 && entry[key_len] == '=') {
      char *answer = answers[next];
      next = (next + 1) % 8;
      size_t id_len = len - key_len - 1;
      if (id_len >= sizeof(answers[0])) id_len = sizeof(answers[0]) - 1;
      memcpy(answer, entry + key_len + 1, id_len);
      answer[id_len] = '\0';
      return answer;
    }
    entry = end != NULL ? end + 1 : entry + len;
  }
  return invalid_id;
}
