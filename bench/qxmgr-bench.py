#!/usr/bin/env python3
"""Request round trip and many clients of the qxmgr service.

  bench/qxmgr-bench.py BUILD_DIR [--requests N] [--flood F] [--clients C] [--per-client R] [--pipelined P]

Runs the qxmgr program of BUILD_DIR on a simulated machine inside private
mount and network namespaces (needs root), then:

1. Times N request round trips (GET_ECC_STATUS, one request and its reply
   at a time) to qxmgr over its abstract socket, and, in the same run, N
   round trips of the same sizes to a bare Unix-socket echo server; prints
   both medians and their ratio (goal: qxmgr within 1.3x of the echo).
   Then F small requests written by a process of their own ahead of the
   replies, which this one reads, to both servers (goal: 200,000 requests
   a second for qxmgr, none lost), and the median round trip of a
   topology snapshot of 4 MiB read whole (goal: 2 ms).
2. Starts C client processes that connect at once and each send R requests
   of three kinds, checking every reply's framing and contents; prints the
   number of lost or misframed replies (goal: none) and the service's
   resident memory before, after one round and after a second round (goal:
   flat).
3. Pipelines P requests in one write, every fourth a topology snapshot (a
   4 MiB reply) and the others small, and reads the replies once all are
   written, then again reading slowly; prints the lost, misframed or
   reordered replies (goal: none) and the time to the last reply.
4. Sends every request a user without privileges may send, from such a
   user, one at a time, and prints the slowest round trip and its kind
   (goal: a few milliseconds; a topology snapshot's 4 MiB take longer to
   copy out).

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HELPER_C = r"""
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#define MAGIC 0x71786D63

struct header { int32_t magic, pid; int16_t from, type; int32_t size; };

static socklen_t address(const char *name, struct sockaddr_un *a) {
  memset(a, 0, sizeof(*a));
  a->sun_family = AF_UNIX;
  memcpy(a->sun_path + 1, name, strlen(name));
  return (socklen_t)(offsetof(struct sockaddr_un, sun_path) + 1 + strlen(name));
}

static int full(int fd, void *buf, size_t n, int rd) {
  size_t done = 0;
  while (done < n) {
    ssize_t k = rd ? recv(fd, (char *)buf + done, n - done, 0) : send(fd, (char *)buf + done, n - done, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return -1;
    done += (size_t)k;
  }
  return 0;
}

static int dial(const char *name) {
  struct sockaddr_un a;
  socklen_t len = address(name, &a);
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  for (int i = 0; i < 500; ++i) {
    if (connect(fd, (struct sockaddr *)&a, len) == 0) return fd;
    usleep(10000);
  }
  return -1;
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

/* A request and its reply; 0 when the reply is framed as expected. */
static int call(int fd, int type, const void *payload, int size, int want_type, int want_size) {
  char buf[64];
  struct header h = {MAGIC, getpid(), 3, (int16_t)type, size};
  memcpy(buf, &h, 16);
  if (size > 0) memcpy(buf + 16, payload, (size_t)size);
  if (full(fd, buf, 16 + (size_t)size, 0) != 0) return 1;
  struct header r;
  if (full(fd, &r, 16, 1) != 0) return 1;
  if (r.magic != MAGIC || r.from != 2 || r.type != want_type || r.size != want_size) return 1;
  char reply[64];
  if (r.size > (int)sizeof(reply) || full(fd, reply, (size_t)r.size, 1) != 0) return 1;
  return 0;
}

/* The bare baseline: reads one 16-byte request, writes a 20-byte reply. */
static int echo(const char *name) {
  struct sockaddr_un a;
  socklen_t len = address(name, &a);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  if (bind(s, (struct sockaddr *)&a, len) != 0 || listen(s, 16) != 0) return 1;
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    int c = accept(s, NULL, NULL);
    if (c < 0) continue;
    struct header h;
    while (full(c, &h, 16, 1) == 0) {
      char reply[20];
      struct header r = {MAGIC, getpid(), 2, h.type, 4};
      memcpy(reply, &r, 16);
      memset(reply + 16, 0, 4);
      if (full(c, reply, sizeof(reply), 0) != 0) break;
    }
    close(c);
  }
}

/* Round trips in batches of 100; prints the median time of one, in ns. */
static int rtt(const char *name, int n) {
  int fd = dial(name);
  if (fd < 0) return 1;
  for (int i = 0; i < 200; ++i) call(fd, 19, NULL, 0, 19, 4);
  int batches = n / 100 > 0 ? n / 100 : 1;
  double *per = calloc((size_t)batches, sizeof(double));
  for (int b = 0; b < batches; ++b) {
    double t0 = now();
    for (int i = 0; i < 100; ++i)
      if (call(fd, 19, NULL, 0, 19, 4) != 0) return 2;
    per[b] = (now() - t0) / 100 * 1e9;
  }
  for (int i = 1; i < batches; ++i)
    for (int j = i; j > 0 && per[j] < per[j - 1]; --j) { double t = per[j]; per[j] = per[j - 1]; per[j - 1] = t; }
  printf("%.0f\n", per[batches / 2]);
  return 0;
}

/* clients processes connect together and each sends per requests. */
static int storm(const char *name, int clients, int per) {
  int gate[2];
  if (pipe(gate) != 0) return 1;
  for (int c = 0; c < clients; ++c) {
    if (fork() == 0) {
      close(gate[1]);
      char go;
      if (read(gate[0], &go, 1) < 0) _exit(255);
      int fd = dial(name);
      if (fd < 0) _exit(255);
      int bad = 0;
      int32_t self = getpid();
      for (int i = 0; i < per; ++i) {
        switch (i % 3) {
          case 0: bad += call(fd, 19, NULL, 0, 19, 4); break;
          case 1: bad += call(fd, 24, NULL, 0, 24, 4); break;
          default: bad += call(fd, 23, &self, 4, 23, 12); break;
        }
      }
      close(fd);
      _exit(bad > 254 ? 254 : bad);
    }
  }
  close(gate[0]);
  close(gate[1]); /* everyone goes at once */
  int bad = 0, status;
  while (wait(&status) > 0)
    bad += WIFEXITED(status) ? WEXITSTATUS(status) : per;
  printf("%d\n", bad);
  return 0;
}

/* Skips a reply's payload; returns its type, or -1 on a framing error. */
static int next_reply(int fd, int slow) {
  struct header r;
  if (full(fd, &r, 16, 1) != 0 || r.magic != MAGIC || r.from != 2 || r.size < 0) return -1;
  static char sink[65536];
  for (int left = r.size; left > 0;) {
    int n = left < (int)sizeof(sink) ? left : (int)sizeof(sink);
    if (full(fd, sink, (size_t)n, 1) != 0) return -1;
    left -= n;
    if (slow) usleep(200);
  }
  return r.type;
}

/* count requests in one write, every fourth GET_TOPO_INFO; prints the bad
   replies and the seconds to the last one. */
static int pipeline(const char *name, int count, int slow) {
  int fd = dial(name);
  if (fd < 0) return 1;
  /* The snapshot exists once the service's timer has read the topology. */
  for (int i = 0; i < 500; ++i) {
    struct header h = {MAGIC, getpid(), 3, 2, 0};
    if (full(fd, &h, 16, 0) != 0) return 1;
    if (next_reply(fd, 0) == 2) break;
    usleep(10000);
  }
  struct header *all = calloc((size_t)count, sizeof(struct header));
  int *want = calloc((size_t)count, sizeof(int));
  for (int i = 0; i < count; ++i) {
    int type = i % 4 == 0 ? 2 : i % 2 ? 19 : 24;
    struct header h = {MAGIC, getpid(), 3, (int16_t)type, 0};
    all[i] = h;
    want[i] = type;
  }
  double t0 = now();
  if (full(fd, all, (size_t)count * sizeof(struct header), 0) != 0) return 1;
  int bad = 0;
  for (int i = 0; i < count; ++i) {
    int type = next_reply(fd, slow);
    if (type < 0) { bad += count - i; break; }
    if (type != want[i]) ++bad;
  }
  printf("%d %.3f\n", bad, now() - t0);
  close(fd);
  return 0;
}

/* count small requests written by a child as fast as the socket takes
   them, while this process reads the replies; prints the bad replies and
   the requests per second from the first write to the last reply. */
static int flood(const char *name, int count) {
  int fd = dial(name);
  if (fd < 0) return 1;
  for (int i = 0; i < 100; ++i)
    if (call(fd, 19, NULL, 0, 19, 4) != 0) return 1;
  double t0 = now();
  pid_t writer = fork();
  if (writer == 0) {
    enum { kBatch = 4096 };
    static struct header batch[kBatch];
    for (int i = 0; i < kBatch; ++i) {
      struct header h = {MAGIC, getpid(), 3, 19, 0};
      batch[i] = h;
    }
    for (int sent = 0; sent < count;) {
      int n = count - sent < kBatch ? count - sent : kBatch;
      if (full(fd, batch, (size_t)n * sizeof(struct header), 0) != 0) _exit(1);
      sent += n;
    }
    _exit(0);
  }
  static char replies[20 * 4096];
  int bad = 0;
  long long got = 0;
  for (long long left = (long long)count * 20; left > 0;) {
    size_t want = left < (long long)sizeof(replies) ? (size_t)left : sizeof(replies);
    ssize_t n = recv(fd, replies, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) { bad = count - (int)(got / 20); break; }
    left -= n;
    got += n;
  }
  double seconds = now() - t0;
  int status = 0;
  waitpid(writer, &status, 0);
  printf("%d %.0f\n", bad, count / seconds);
  close(fd);
  return 0;
}

/* count topology snapshots, one at a time, read whole into a buffer;
   prints the median milliseconds of one. */
static int topo(const char *name, int count) {
  int fd = dial(name);
  if (fd < 0) return 1;
  char *buffer = malloc(64 << 20);
  double *per = calloc((size_t)count, sizeof(double));
  for (int i = 0; i < count; ++i) {
    struct header h = {MAGIC, getpid(), 3, 2, 0};
    double t0 = now();
    if (full(fd, &h, 16, 0) != 0) return 1;
    struct header r;
    if (full(fd, &r, 16, 1) != 0 || r.magic != MAGIC || r.size < 0 || r.size > (64 << 20)) return 1;
    if (full(fd, buffer, (size_t)r.size, 1) != 0) return 1;
    per[i] = (now() - t0) * 1e3;
    if (r.type != 2) { usleep(10000); --i; }  /* not ready yet */
  }
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && per[j] < per[j - 1]; --j) { double t = per[j]; per[j] = per[j - 1]; per[j - 1] = t; }
  printf("%.3f\n", per[count / 2]);
  return 0;
}

int main(int argc, char **argv) {
  if (argc >= 3 && strcmp(argv[1], "echo") == 0) return echo(argv[2]);
  if (argc >= 4 && strcmp(argv[1], "flood") == 0) return flood(argv[2], atoi(argv[3]));
  if (argc >= 4 && strcmp(argv[1], "topo") == 0) return topo(argv[2], atoi(argv[3]));
  if (argc >= 4 && strcmp(argv[1], "rtt") == 0) return rtt(argv[2], atoi(argv[3]));
  if (argc >= 5 && strcmp(argv[1], "storm") == 0) return storm(argv[2], atoi(argv[3]), atoi(argv[4]));
  if (argc >= 5 && strcmp(argv[1], "pipeline") == 0) return pipeline(argv[2], atoi(argv[3]), atoi(argv[4]));
  fprintf(stderr, "usage\n");
  return 2;
}
"""

SERVICE_NAME = "maravel_zmu_uds_abstract_socket"
ECHO_NAME = "qxmgr-bench-echo"


# Requests a user may send, with payloads of their expected sizes.
USER_REQUESTS = [
    (5, b""), (11, b""), (13, b""), (14, b""), (17, b"\0" * 40), (19, b""), (20, b"0" * 40 + b"\0"),
    (22, struct.pack("<iii", 1, 2, 3)), (23, struct.pack("<i", 1)), (24, b""), (26, struct.pack("<i", -1)),
    (26, struct.pack("<i", 0)), (4, struct.pack("<i", 1)), (8, b""), (25, struct.pack("<ii", -1, 1)), (2, b""),
]


def user_round_trips():
    """In a child that gave up root: (seconds, request code) of each request."""
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        os.close(read_end)
        os.setgid(65534)
        os.setuid(65534)
        lines = []
        for code, payload in USER_REQUESTS:
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(b"\0" + SERVICE_NAME.encode())
            start = time.perf_counter()
            s.sendall(struct.pack("<iihhi", 0x71786D63, os.getpid(), 3, code, len(payload)) + payload)
            header = b""
            while len(header) < 16:
                header += s.recv(16 - len(header))
            left = struct.unpack("<i", header[12:16])[0]
            while left > 0:
                left -= len(s.recv(min(1 << 20, left)))
            lines.append("%f %d" % (time.perf_counter() - start, code))
            s.close()
        os.write(write_end, "\n".join(lines).encode())
        os._exit(0)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        text = f.read()
    os.waitpid(pid, 0)
    return [(float(a), int(b)) for a, b in (line.split() for line in text.splitlines())]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return -1


def run_inside(args, build):
    work = tempfile.mkdtemp(prefix="qxbench.")
    try:
        helper = os.path.join(work, "helper")
        with open(helper + ".c", "w") as f:
            f.write(HELPER_C)
        subprocess.run(["cc", "-O2", "-o", helper, helper + ".c"], check=True)

        root = os.path.join(work, "root")
        subprocess.run([os.path.join(build, "platform/qxsim"), "init", root, "--gpus", "2"],
                       check=True, capture_output=True)
        if not os.path.lexists(os.path.join(root, "proc")):
            os.symlink("/proc", os.path.join(root, "proc"))
        os.makedirs(os.path.join(root, "etc/qxmgr"), exist_ok=True)
        with open(os.path.join(root, "etc/qxmgr/qxmgr.cfg"), "w") as f:
            f.write('{"EccStatus": 1}\n')
        env = dict(os.environ, QXSIM_ROOT=root, QXDISABLE_DRIVEROP="1", QXCONTAINER_ENV="0")

        service = subprocess.Popen([os.path.join(build, "qxmgr/qxmgr")], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        echo = subprocess.Popen([helper, "echo", ECHO_NAME], stdout=subprocess.PIPE, text=True)
        echo.stdout.readline()
        try:
            # Alternate the two so that both see the same machine state.
            ours, bare = [], []
            for _ in range(5):
                ours.append(float(subprocess.run([helper, "rtt", SERVICE_NAME, str(args.requests)],
                                                 capture_output=True, text=True, check=True).stdout))
                bare.append(float(subprocess.run([helper, "rtt", ECHO_NAME, str(args.requests)],
                                                 capture_output=True, text=True, check=True).stdout))
            o, b = statistics.median(ours), statistics.median(bare)
            print("round trip: qxmgr %.1f us, bare echo %.1f us, ratio %.2f (goal <= 1.3)" % (o / 1000, b / 1000, o / b))

            # Small requests written ahead of the replies, from a writer of
            # their own, both servers in turn.
            rates = {SERVICE_NAME: [], ECHO_NAME: []}
            lost = 0
            for _ in range(3):
                for name in (SERVICE_NAME, ECHO_NAME):
                    out = subprocess.run([helper, "flood", name, str(args.flood)],
                                         capture_output=True, text=True, check=True).stdout.split()
                    lost += int(out[0]) if name == SERVICE_NAME else 0
                    rates[name].append(float(out[1]))
            print("%d small requests written ahead: qxmgr %.0f/s, bare echo %.0f/s, lost %d "
                  "(goal 200000/s, none lost)" % (args.flood, statistics.median(rates[SERVICE_NAME]),
                                                   statistics.median(rates[ECHO_NAME]), lost))
            out = subprocess.run([helper, "topo", SERVICE_NAME, "50"], capture_output=True, text=True,
                                 check=True).stdout
            print("topology snapshot (4 MiB) round trip: %.2f ms (goal 2 ms)" % float(out))

            before = rss_kib(service.pid)
            rounds = []
            for _ in range(2):
                out = subprocess.run([helper, "storm", SERVICE_NAME, str(args.clients), str(args.per_client)],
                                     capture_output=True, text=True, check=True).stdout
                time.sleep(0.5)
                rounds.append((int(out), rss_kib(service.pid)))
            print("%d clients x %d requests: lost or misframed replies %d, then %d (goal 0)"
                  % (args.clients, args.per_client, rounds[0][0], rounds[1][0]))
            print("service memory: %d KiB before, %d KiB after one round, %d KiB after two (goal: flat)"
                  % (before, rounds[0][1], rounds[1][1]))

            for slow, how in ((0, "read at once"), (1, "read slowly")):
                out = subprocess.run([helper, "pipeline", SERVICE_NAME, str(args.pipelined), str(slow)],
                                     capture_output=True, text=True, check=True).stdout.split()
                print("%d requests in one write, %s: lost, misframed or reordered replies %s (goal 0), "
                      "last reply after %.2f s" % (args.pipelined, how, out[0], float(out[1])))

            times = user_round_trips()
            small = max(t for t in times if t[1] != 2)
            print("slowest request a user may send: code %d, %.1f ms (goal: a few ms); a topology snapshot %.1f ms"
                  % (small[1], small[0] * 1000, max(t[0] for t in times if t[1] == 2) * 1000))
        finally:
            service.send_signal(signal.SIGKILL)
            echo.send_signal(signal.SIGKILL)
            service.wait()
            echo.wait()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--requests", type=int, default=5000)
    parser.add_argument("--flood", type=int, default=200000)
    parser.add_argument("--clients", type=int, default=200)
    parser.add_argument("--per-client", type=int, default=100)
    parser.add_argument("--pipelined", type=int, default=100)
    parser.add_argument("--inside", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if args.inside:
        run_inside(args, build)
        return 0
    if os.geteuid() != 0:
        print("needs root (private namespaces, and qxmgr runs as root)")
        return 1
    inner = ("mount -t tmpfs tmpfs /dev/shm && exec %s %s %s --inside --requests %d --flood %d --clients %d"
             " --per-client %d --pipelined %d" % (sys.executable, os.path.abspath(__file__), build, args.requests,
                                                  args.flood, args.clients, args.per_client, args.pipelined))
    return subprocess.call(["unshare", "-m", "-n", "sh", "-c", inner])


if __name__ == "__main__":
    sys.exit(main())
