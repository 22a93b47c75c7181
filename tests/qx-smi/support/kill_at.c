/* Preloaded into a tool under test: KILL_AT=CALL:N:TEXT kills the process
 * with SIGKILL just before its Nth call of CALL (rename, unlink, rmdir, or
 * "step" for any of them) on a path that contains TEXT, so a test can see
 * what a crash at each step of a change leaves behind. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void MaybeDie(const char *call, const char *path) {
  static int seen;
  const char *spec = getenv("KILL_AT");
  if (spec == NULL || path == NULL)
    return;
  size_t n = strlen(call);
  if (strncmp(spec, "step:", 5) == 0)
    n = 4;
  else if (strncmp(spec, call, n) != 0 || spec[n] != ':')
    return;
  char *rest = NULL;
  long nth = strtol(spec + n + 1, &rest, 10);
  if (rest == NULL || *rest != ':' || strstr(path, rest + 1) == NULL)
    return;
  if (++seen == nth)
    kill(getpid(), SIGKILL);
}

int rename(const char *from, const char *to) {
  MaybeDie("rename", to);
  int (*real)(const char *, const char *) = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
  return real(from, to);
}

int unlink(const char *path) {
  MaybeDie("unlink", path);
  int (*real)(const char *) = (int (*)(const char *))dlsym(RTLD_NEXT, "unlink");
  return real(path);
}

int rmdir(const char *path) {
  MaybeDie("rmdir", path);
  int (*real)(const char *) = (int (*)(const char *))dlsym(RTLD_NEXT, "rmdir");
  return real(path);
}
