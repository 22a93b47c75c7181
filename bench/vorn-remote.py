#!/usr/bin/env python3
"""Remote-protocol throughput of rocvorn against the test stub.

  bench/vorn-remote.py BUILD_DIR [--mib M] [--steps S] [--runs R]
                       [--packet-size HEX]

Two measurements, each the median of R runs (default 3), over a TCP
connection on loopback to the test stub (tests/support/rsp_stub.py) and,
for comparison, through the native target on the same program:

- reading M MiB (default 16) of the program's memory in one request:
  bytes per second, with the largest packet the stub offers (its
  PacketSize, HEX bytes, default 100000; goal: at least 200 MiB/s on
  loopback);
- "stepi S" (default 10,000): steps per second.

The stub is a Python program, so the figures bound the client from below:
they include the stub's own cost per packet.  A third session measures the
client alone: a relay between the debugger and the stub forwards every
packet except the big memory reads, which it answers itself with frames
encoded before the session (the program's buffer holds one known byte).
Every session checks the bytes it read.  This is a measurement, not a
test: it never fails on numbers.
"""

import argparse
import os
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import threading

PROGRAM = r"""
#include <string.h>
static char buf[%d];
__attribute__ ((noinline)) void ready (void) { __asm__ volatile ("" ::: "memory"); }
int main (void)
{
  memset (buf, FILL, sizeof buf);
  ready ();
  volatile unsigned long n = 0;
  for (;;)
    n++;
  return 0;
}
"""

TIMING = """\
import time, vorn
inf = vorn.selected_inferior ()
addr = int (vorn.parse_and_eval ("&buf").cast (vorn.lookup_type ("long")))
t = time.perf_counter ()
data = inf.read_memory (addr, %d)
t = time.perf_counter () - t
data = bytes (data)
same = data == bytes ([FILL]) * len (data)
print ("read %%.6f %%d" %% (t, len (data) if same else -1))
t = time.perf_counter ()
vorn.execute ("stepi %d", to_string=True)
print ("stepi %%.6f" %% (time.perf_counter () - t))
"""


FILL = 0x5a
PROGRAM = PROGRAM.replace("FILL", str(FILL))
TIMING = TIMING.replace("FILL", str(FILL))

# Reads of at least this many bytes are the timed one's: the relay
# answers them.
BIG_READ = 0x10000


def checksum(body):
    return sum(body) & 0xff


class Relay:
    """Between the debugger and the stub on loopback: forwards both ways,
    but answers the big "m" requests itself, once acknowledgements are
    off, with frames of the known byte encoded in advance."""

    def __init__(self, stub_port, expected):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.listener.settimeout(900)
        self.port = self.listener.getsockname()[1]
        self.stub_port = stub_port
        self.frames = {}
        self.answered = 0
        self.send_lock = threading.Lock()
        for n in expected:
            self.frame(n)
        threading.Thread(target=self.serve, daemon=True).start()

    def frame(self, count):
        if count not in self.frames:
            body = ("%02x" % FILL).encode() * count
            self.frames[count] = b"$%s#%02x" % (body, checksum(body))
        return self.frames[count]

    def serve(self):
        try:
            client, _ = self.listener.accept()
        except OSError:
            return
        finally:
            self.listener.close()
        stub = socket.create_connection(("127.0.0.1", self.stub_port))
        for s in (client, stub):
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=self.downstream, args=(stub, client),
                         daemon=True).start()
        self.upstream(client, stub)

    def downstream(self, stub, client):
        while True:
            data = stub.recv(1 << 20)
            if not data:
                break
            with self.send_lock:
                client.sendall(data)
        client.close()

    def upstream(self, client, stub):
        noack = False
        pending = b""
        while True:
            data = client.recv(1 << 16)
            if not data:
                break
            pending += data
            out = b""
            while pending:
                start = pending.find(b"$")
                if start < 0:
                    out, pending = out + pending, b""
                    break
                end = pending.find(b"#", start)
                if end < 0 or len(pending) < end + 3:
                    out, pending = out + pending[:start], pending[start:]
                    break
                body = pending[start + 1:end]
                frame = pending[start:end + 3]
                out += pending[:start]
                pending = pending[end + 3:]
                if body == b"QStartNoAckMode":
                    noack = True
                m = re.fullmatch(rb"m([0-9a-f]+),([0-9a-f]+)", body)
                if noack and m and int(m.group(2), 16) >= BIG_READ:
                    stub.sendall(out)
                    out = b""
                    reply = self.frame(int(m.group(2), 16))
                    with self.send_lock:
                        client.sendall(reply)
                    self.answered += 1
                else:
                    out += frame
            if out:
                stub.sendall(out)
        stub.close()


def measure(rocvorn, program, connect, size, steps, tmp):
    """(read seconds, stepi seconds, packet-size text) of one session."""
    script = os.path.join(tmp, "timing.py")
    with open(script, "w") as f:
        f.write(TIMING % (size, steps))
    args = [rocvorn, "--batch", "-nx", "-ex", "set sysroot",
            "-ex", "set confirm off"]
    for command in connect + ["break ready", "continue" if connect else "run",
                              "finish", "show remote memory-read-packet-size",
                              "source " + script, "kill"]:
        args += ["-ex", command]
    out = subprocess.run(args + [program], capture_output=True, text=True,
                         cwd=tmp, timeout=900, start_new_session=True).stdout
    read = re.search(r"^read ([0-9.]+) (\d+)$", out, re.M)
    stepi = re.search(r"^stepi ([0-9.]+)$", out, re.M)
    if read is None or stepi is None or int(read.group(2)) != size:
        sys.exit("no timing, or not the program's bytes, in the session's"
                 " output:\n" + out)
    limit = re.search(r"Packets are limited to (\d+) bytes", out)
    return (float(read.group(1)), float(stepi.group(1)),
            limit.group(1) if limit else "?")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--mib", type=int, default=16)
    parser.add_argument("--steps", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--packet-size", default="100000")
    args = parser.parse_args()

    rocvorn = os.path.abspath(os.path.join(args.build_dir, "vorn", "rocvorn"))
    here = os.path.dirname(os.path.abspath(__file__))
    stub = os.path.join(here, "..", "tests", "support", "rsp_stub.py")
    size = args.mib << 20
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "remote-bench.c")
        program = os.path.join(tmp, "remote-bench")
        with open(source, "w") as f:
            f.write(PROGRAM % size)
        subprocess.run(["gcc", "-g", "-O0", source, "-o", program],
                       check=True)

        # The stub goes to the background once it listens and ends with
        # the connection (or after its own time-out).
        remote = ["shell %s --timeout 900 --packet-size %s"
                  " --tcp-script conn.vorn %s"
                  % (stub, args.packet_size, program), "source conn.vorn"]
        relays = []

        def relayed():
            """A fresh stub behind a fresh relay, for one session."""
            script = os.path.join(tmp, "stub.vorn")
            subprocess.run([stub, "--timeout", "900", "--packet-size",
                            args.packet_size, "--tcp-script", script,
                            program], check=True, timeout=60)
            with open(script) as f:
                port = int(f.read().split(":")[-1])
            # The counts of the read's requests when the debugger takes
            # the stub's packet size (at most 1 MiB) whole.
            count = min(int(args.packet_size, 16), 1 << 20) // 2
            relay = Relay(port, {count, size % count} - {0})
            relays.append(relay)
            return ["target remote localhost:%d" % relay.port]

        sessions = (("native", lambda: []), ("remote (tcp)", lambda: remote),
                    ("remote (tcp), the client alone", relayed))
        for name, connect in sessions:
            runs = [measure(rocvorn, program, connect (), size, args.steps,
                            tmp)
                    for _ in range(args.runs)]
            if connect is relayed and not all(r.answered for r in relays):
                print("%s: not measured, the read asks for fewer than %d"
                      " bytes a packet" % (name, BIG_READ))
                continue
            read = statistics.median(r[0] for r in runs)
            stepi = statistics.median(r[1] for r in runs)
            print("%s: read %d MiB at %.1f MiB/s (packets up to %s bytes);"
                  " stepi %d at %.0f steps/s"
                  % (name, args.mib, args.mib / read, runs[0][2], args.steps,
                     args.steps / stepi))
        print("goal: remote reads at least 200 MiB/s")


if __name__ == "__main__":
    main()
