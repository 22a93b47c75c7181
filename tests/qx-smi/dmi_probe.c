/* Runs dmi* calls named on its command line, one result line each; a C
 * program, so the public header is also compiled as C. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dmi_virtual.h"

static int ParseList(const char *text, int *out, int max) {
  int n = 0;
  const char *p = text;
  while (*p != '\0' && n < max) {
    out[n++] = (int)strtol(p, (char **)&p, 10);
    if (*p == ',')
      ++p;
  }
  return n;
}

static void PrintInfo(const char *what, dmiStatus st, const dmiDeviceInfo *info) {
  printf("%s %d %s %d %zu %zu 0x%llx %d\n", what, (int)st, info->name[0] ? info->name : "-",
         info->compute_unit_count, info->global_mem_size, info->usage_mem_size,
         (unsigned long long)info->container_id, info->device_id);
}

/* spawn:a,b,c runs this program again with the arguments a b c. */
static void Spawn(const char *self, const char *list) {
  char *copy = strdup(list);
  char *argv[64];
  int argc = 0;
  argv[argc++] = (char *)self;
  for (char *tok = strtok(copy, ","); tok != NULL && argc < 63; tok = strtok(NULL, ","))
    argv[argc++] = tok;
  argv[argc] = NULL;
  fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    execv(self, argv);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  printf("spawn %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  free(copy);
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    char cmd[256];
    snprintf(cmd, sizeof cmd, "%s", argv[i]);
    char *arg = strchr(cmd, ':');
    if (arg != NULL)
      *arg++ = '\0';
    dmiDeviceInfo info;
    memset(&info, 0, sizeof info);
    int n = 0;
    dmiStatus st;
    if (strcmp(cmd, "count") == 0) {
      st = dmiGetDeviceCount(&n);
      printf("count %d %d\n", (int)st, n);
    } else if (strcmp(cmd, "info") == 0) {
      st = dmiGetDeviceInfo(atoi(arg), &info);
      PrintInfo("info", st, &info);
    } else if (strcmp(cmd, "maxv") == 0) {
      st = dmiGetMaxVDeviceCount(&n);
      printf("maxv %d %d\n", (int)st, n);
    } else if (strcmp(cmd, "vcount") == 0) {
      st = dmiGetVDeviceCount(&n);
      printf("vcount %d %d\n", (int)st, n);
    } else if (strcmp(cmd, "vinfo") == 0) {
      st = dmiGetVDeviceInfo(atoi(arg), &info);
      PrintInfo("vinfo", st, &info);
    } else if (strcmp(cmd, "remain") == 0) {
      size_t cus = 0, mem = 0;
      st = dmiGetDeviceRemainingInfo(atoi(arg), &cus, &mem);
      printf("remain %d %zu %zu\n", (int)st, cus, mem);
    } else if (strcmp(cmd, "create") == 0) {
      /* create:DEVICE:COUNT[:CUS|-[:MIBS|-]] */
      int cus[8], mems[8], device = 0, count = 0;
      char *fields[4] = {arg, NULL, NULL, NULL};
      for (int f = 1; f < 4 && fields[f - 1] != NULL; ++f) {
        char *c = strchr(fields[f - 1], ':');
        if (c != NULL) {
          *c = '\0';
          fields[f] = c + 1;
        }
      }
      device = atoi(fields[0]);
      count = fields[1] ? atoi(fields[1]) : 0;
      int *cu_arg = NULL, *mem_arg = NULL;
      if (fields[2] != NULL && strcmp(fields[2], "-") != 0) {
        ParseList(fields[2], cus, 8);
        cu_arg = cus;
      }
      if (fields[3] != NULL && strcmp(fields[3], "-") != 0) {
        ParseList(fields[3], mems, 8);
        mem_arg = mems;
      }
      st = dmiCreateVDevices(device, count, cu_arg, mem_arg);
      printf("create %d\n", (int)st);
    } else if (strcmp(cmd, "update") == 0) {
      int v[3] = {0, 0, 0};
      for (char *p = arg; p != NULL && *p; ++p)
        if (*p == ':')
          *p = ',';
      ParseList(arg, v, 3);
      st = dmiUpdateSingleVDevice(v[0], v[1], v[2]);
      printf("update %d\n", (int)st);
    } else if (strcmp(cmd, "destroy") == 0) {
      printf("destroy %d\n", (int)dmiDestroyVDevices(atoi(arg)));
    } else if (strcmp(cmd, "destroy1") == 0) {
      printf("destroy1 %d\n", (int)dmiDestroySingleVDevice(atoi(arg)));
    } else if (strcmp(cmd, "start") == 0) {
      printf("start %d\n", (int)dmiStartVDevice(atoi(arg)));
    } else if (strcmp(cmd, "stop") == 0) {
      printf("stop %d\n", (int)dmiStopVDevice(atoi(arg)));
    } else if (strcmp(cmd, "init") == 0) {
      st = dmiInitDevice(&info);
      printf("init %d %d %zu\n", (int)st, info.compute_unit_count, info.global_mem_size);
    } else if (strcmp(cmd, "busy") == 0) {
      st = dmiGetDevBusyPercent(atoi(arg), &n);
      printf("busy %d %d\n", (int)st, n);
    } else if (strcmp(cmd, "vbusy") == 0) {
      st = dmiGetVDevBusyPercent(atoi(arg), &n);
      printf("vbusy %d %d\n", (int)st, n);
    } else if (strcmp(cmd, "setenc") == 0) {
      printf("setenc %d\n", (int)dmiSetEncryptionVMStatus(atoi(arg) != 0));
    } else if (strcmp(cmd, "getenc") == 0) {
      bool on = false;
      st = dmiGetEncryptionVMStatus(&on);
      printf("getenc %d %d\n", (int)st, on ? 1 : 0);
    } else if (strcmp(cmd, "level") == 0) {
      printf("level %d\n", (int)dmiSetLogLevel(arg));
    } else if (strcmp(cmd, "env") == 0) {
      const char *v = getenv(arg);
      printf("env %s=%s\n", arg, v ? v : "(unset)");
    } else if (strcmp(cmd, "text") == 0) {
      const char *text = "(none)";
      st = dmiGetStatusString((dmiStatus)atoi(arg), &text);
      printf("text %d %s\n", (int)st, text);
    } else if (strcmp(cmd, "spawn") == 0) {
      Spawn(argv[0], arg);
    } else {
      printf("unknown %s\n", cmd);
    }
    fflush(stdout);
  }
  return 0;
}
