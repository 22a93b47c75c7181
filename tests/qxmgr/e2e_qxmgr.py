#!/usr/bin/env python3
"""End-to-end checks of the qxmgr program.

The program runs for real against a simulated machine under a temporary
root, inside private mount and network namespaces (so the abstract socket
and /dev/shm belong to this run alone).  Each case is a small function; the
runner prints one line per case and exits non-zero when any failed, or 77
when the namespaces cannot be made here.
"""
import argparse
import contextlib
import os
import shutil
import signal
import socket
import stat
import struct
import subprocess
import sys
import tempfile
import time

MAGIC = 0x71786D63
SOCKET = b"\0maravel_zmu_uds_abstract_socket"
SKIP = 77

ARGS = None
CASES = []


def case(fn):
    CASES.append(fn)
    return fn


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


# --- the simulated machine and the program --------------------------------

class Machine:
    """A simulation root with one or more GPUs and the driver loaded."""

    def __init__(self, gpus=2):
        self.root = tempfile.mkdtemp(prefix="qxe2e.")
        run([ARGS.qxsim, "init", self.root, "--gpus", str(gpus)])
        # The host's own processes stand in for the machine's.
        shutil.rmtree(self.path("/proc"), ignore_errors=True)
        os.symlink("/proc", self.path("/proc"))
        # These cases are about the service, not the boards: ECC requests stay off.
        self.write("/etc/qxmgr/qxmgr.cfg", '{"EccStatus": 0}\n')
        self.tools = self.path("/tools")
        os.makedirs(self.tools)
        # A process list with a kernel worker: not a container.
        self.fake("ps", 'echo "root 7 0.0 0.0 0 0 ? I< 10:00 0:00 [kworker/0:1H-events]"')

    def path(self, rel):
        return self.root + rel

    def write(self, rel, text, mode=0o644):
        p = self.path(rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
        os.chmod(p, mode)

    def fake(self, name, body):
        self.write("/tools/" + name,
                   '#!/bin/sh\necho "%s $*" >> "%s"\n%s\n' % (name, self.path("/tools.log"), body), 0o755)

    def tool_log(self):
        try:
            with open(self.path("/tools.log")) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def env(self, **extra):
        env = {
            "PATH": self.tools + ":/usr/bin:/bin",
            "QXSIM_ROOT": self.root,
            "QXDISABLE_DRIVEROP": "1",
            "QXCONTAINER_ENV": "0",
            "TZ": "UTC",
        }
        env.update({k: v for k, v in extra.items() if v is not None})
        for k in [k for k, v in extra.items() if v is None]:
            env.pop(k, None)
        return env

    def log(self):
        text = ""
        d = self.path("/var/log/qxmgr")
        if os.path.isdir(d):
            for name in sorted(os.listdir(d)):
                if name.startswith("qxmgr."):
                    with open(os.path.join(d, name), errors="replace") as f:
                        text += f.read()
        return text

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def run(argv, env=None, timeout=20, **kw):
    return subprocess.run(argv, env=env, timeout=timeout, capture_output=True, text=True, **kw)


def wait_for(pred, timeout=10.0):
    end = time.time() + timeout
    while time.time() < end:
        if pred():
            return True
        time.sleep(0.02)
    return pred()


class Service:
    """qxmgr started in the background on a machine.  Every one started is
    killed after its case, however the case ended, so that a failed check
    leaves no service answering the next case."""

    started = []

    def __init__(self, machine, args=(), **env):
        self.machine = machine
        self.proc = subprocess.Popen([ARGS.qxmgr] + list(args), env=machine.env(**env),
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        Service.started.append(self)
        # A loaded machine can take long to finish the start-up; the wait
        # ends as soon as the service listens (or has ended).
        self.ready = wait_for(lambda: self.proc.poll() is not None or connectable(), 120)

    def stop(self, sig=signal.SIGKILL):
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        return self.proc.returncode


@contextlib.contextmanager
def running(gpus=2, args=(), boards=True, **env):
    """A started service on a fresh machine; both are gone afterwards.
    Without boards the devices have no flash and no firmware."""
    m = Machine(gpus)
    if not boards:
        shutil.rmtree(m.path("/sim/gpu"), ignore_errors=True)
    svc = Service(m, args, **env)
    try:
        check(svc.ready, "service did not start: %s" % m.log()[-1500:])
        yield m, svc
    finally:
        svc.stop()
        m.remove()


def connectable():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(SOCKET)
        return True
    except OSError:
        return False
    finally:
        s.close()


class Client:
    def __init__(self):
        self.s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.s.connect(SOCKET)
        self.s.settimeout(10)

    def send(self, cmd_type, payload=b"", from_type=3, magic=MAGIC):
        self.s.sendall(struct.pack("<iihhi", magic, os.getpid(), from_type, cmd_type, len(payload)) + payload)

    def recv_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.s.recv(n - len(data))
            if not chunk:
                raise Failure("connection closed")
            data += chunk
        return data

    def receive(self):
        magic, pid, from_type, cmd_type, size = struct.unpack("<iihhi", self.recv_exact(16))
        return {"magic": magic, "pid": pid, "from": from_type, "type": cmd_type,
                "payload": self.recv_exact(size)}

    def call(self, cmd_type, payload=b"", from_type=3):
        self.send(cmd_type, payload, from_type)
        return self.receive()

    def close(self):
        self.s.close()


def int32(value):
    return struct.pack("<i", value)


def first_int(reply):
    return struct.unpack("<i", reply["payload"][:4])[0]


# --- cases ------------------------------------------------------------------

@case
def version_and_help():
    version = run([ARGS.qxmgr, "-v"])
    check(version.returncode == 0, "-v status %d" % version.returncode)
    check(version.stdout.startswith("Version 1.9.0 (") and version.stdout.endswith(")\n"),
          "version text %r" % version.stdout)
    check(len(version.stdout.split()[-1].rstrip(")")) == 40, "commit id in %r" % version.stdout)
    both = run([ARGS.qxmgr, "-h", "-v"])
    check(both.returncode == 0 and both.stdout.startswith("Version 1.9.0 (") and "Usage" not in both.stdout,
          "-h -v: %r" % both.stdout)
    helptext = run([ARGS.qxmgr, "--help"])
    expected = ("Usage: %s [options] \n\nDescription: Used to manage devices and compute.\n\nOptions:\n"
                " -l, --log-level LEVEL          Set the log level: info, debug, trace.\n"
                " -v, --version                  Print version information and exit.\n"
                " -h, --help                     Print available options and exit.\n") % ARGS.qxmgr
    check(helptext.returncode == 0 and helptext.stdout == expected, "help text %r" % helptext.stdout)
    bogus = run([ARGS.qxmgr, "--bogus"])
    check(bogus.returncode == 1, "--bogus status %d" % bogus.returncode)
    check(bogus.stderr == "fatal: Unsupported option '--bogus'\n", "--bogus text %r" % bogus.stderr)
    stray = run([ARGS.qxmgr, "stray"])
    check(stray.returncode == 1 and "Unsupported option 'stray'" in stray.stderr, "stray word %r" % stray.stderr)


@case
def needs_root():
    def drop():
        os.setgid(65534)
        os.setuid(65534)
    # A copy any user can start: the build tree may lie under a directory
    # that only its owner can enter.
    reachable = tempfile.mkdtemp(prefix="qxe2e.", dir="/tmp")
    try:
        os.chmod(reachable, 0o755)
        program = os.path.join(reachable, "qxmgr")
        shutil.copy(ARGS.qxmgr, program)
        result = run([program], preexec_fn=drop)
    finally:
        shutil.rmtree(reachable, ignore_errors=True)
    check(result.returncode == 1, "status %d" % result.returncode)
    check(result.stderr == "fatal: Application requires administrative privileges\n", repr(result.stderr))


@case
def serves_and_holds_the_instance_lock():
    m = Machine()
    svc = Service(m, ["-l", "loud"])
    try:
        check(svc.ready and svc.proc.poll() is None, "service did not start: %s" % m.log())
        lock = m.path("/var/run/qxmgr/qxmgr.lock")
        with open(lock) as f:
            check(f.read() == str(svc.proc.pid), "lock file content")
        st = os.stat(lock)
        check(stat.S_IMODE(st.st_mode) == 0o644, "lock mode %o" % stat.S_IMODE(st.st_mode))
        d = os.stat(m.path("/var/run/qxmgr"))
        check(stat.S_IMODE(d.st_mode) == 0o700 and d.st_uid == 0, "lock directory mode")
        second = run([ARGS.qxmgr], env=m.env())
        check(second.returncode == 1, "second instance status %d" % second.returncode)
        check("fatal: The qxmgr instance is running\n" in second.stderr + m.log(), "second instance message")
        with open(lock) as f:
            check(f.read() == str(svc.proc.pid), "lock file kept by the first instance")
        # An unknown level leaves info: no debug lines.
        c = Client()
        reply = c.call(19)
        check(reply["type"] == 19 and reply["from"] == 2 and reply["pid"] == svc.proc.pid, "reply header")
        check(" debug " not in m.log(), "debug lines at level info")
        c.close()
    finally:
        svc.stop()
        m.remove()


@case
def raw_frames_and_the_tools_client():
    m = Machine()
    svc = Service(m, ["-l", "trace"])
    try:
        check(svc.ready, "service did not start")
        c = Client()
        check(c.call(3)["type"] == 1, "code 3 is invalid")
        check(c.call(-1)["type"] == 1, "code -1 is invalid")
        reply = c.call(24)
        check(reply["type"] == 24 and first_int(reply) == 0, "system mode")
        check(" debug qxmgr/cmdserver_clients.cc:" in m.log(), "no debug lines at trace")
        # Two requests in one write.
        c.s.sendall(struct.pack("<iihhi", MAGIC, 1, 3, 19, 0) * 2)
        check(c.receive()["type"] == 19 and c.receive()["type"] == 19, "two replies")
        # The snapshot appears once the timer has read the topology.
        check(wait_for(lambda: c.call(2)["type"] == 2, 5), "no topology snapshot")
        snap = c.call(2)["payload"]
        check(len(snap) >= 4194304 and snap[:4] == b"\x69\x74\x78\x71", "snapshot magic")
        nodes = struct.unpack("<I", snap[12:16])[0]
        check(nodes == 3, "NumNodes %d" % nodes)
        c.close()
        out = run([ARGS.client, "24", "19", "11"], env=m.env())
        check(out.stdout.splitlines()[:2] == ["reply 24 4 0", "reply 19 4 0"], "client: %r" % out.stdout)
        check(out.stdout.splitlines()[2] == "failed", "disabled driver operations: %r" % out.stdout)
        # Inside a container the client gets its socket from the driver,
        # which the service registered at start.
        docker = run([ARGS.client, "--docker", "24"], env=m.env())
        check(docker.stdout == "reply 24 4 0\n", "container client: %r %r" % (docker.stdout, docker.stderr))
    finally:
        svc.stop()
        m.remove()


@case
def package_commit_table():
    if not ARGS.commit_lib:
        return
    m = Machine()
    try:
        os.makedirs(m.path("/opt/qxhal/lib"))
        shutil.copy(ARGS.commit_lib, m.path("/opt/qxhal/lib/libqxhal_commit.so"))
        # The running driver reports the package's own id.
        version = run([ARGS.qxmgr, "-v"]).stdout.split()[-1].rstrip(")")
        m.write("/sys/module/qxzmu/parameters/commitid", version + "\n")
        svc = Service(m)
        try:
            check(svc.ready, "service did not start")
            log = m.log()
            check("The version of qxmgr matches the version in the package\n" in log, "own version")
            check("The version of driver matches the version in the package\n" in log, "driver version")
            c = Client()
            reply = c.call(20, version.encode() + b"\0", from_type=0)
            check(reply["type"] == 20 and not reply["payload"], "compute client: %r" % reply)
            reply = c.call(20, b"0" * 40 + b"\0", from_type=3)
            check(reply["type"] == 0 and first_int(reply) == 20, "mismatched smi: %r" % reply)
            c.close()
        finally:
            svc.stop()
    finally:
        m.remove()


@case
def container_probe():
    struct_cases = [
        ({"QXCONTAINER_ENV": "1"}, "", True, False),
        ({"QXCONTAINER_ENV": "2"}, "", False, False),
        ({"QXCONTAINER_ENV": None}, 'echo "root 1 init"; echo "root 9 [kworker/u8:2]"', False, True),
        ({"QXCONTAINER_ENV": None}, 'echo "root 1 init"; echo "root 2 [kthreadd]"', True, True),
        ({"QXCONTAINER_ENV": None}, "true", True, True),
    ]
    for env, ps, refused, probed in struct_cases:
        m = Machine()
        try:
            if ps:
                m.fake("ps", ps)
            svc = Service(m, **env)
            if refused:
                svc.proc.wait(10)
                check(svc.proc.returncode == 1, "status %r for %r" % (svc.proc.returncode, ps))
                check("fatal: The qxmgr is not supported to run in docker\n" in m.log(), "message for %r" % ps)
            else:
                check(svc.ready and svc.proc.poll() is None, "refused for %r %r" % (env, ps))
            check(("ps -aux" in m.tool_log()) == probed, "probe ran: %r" % m.tool_log())
            svc.stop()
        finally:
            m.remove()


@case
def lock_file_is_never_followed_or_truncated_through_a_link():
    m = Machine()
    try:
        victim = m.path("/victim")
        m.write("/victim", "keep me")
        os.makedirs(m.path("/var/run/qxmgr"), mode=0o755)
        os.symlink(victim, m.path("/var/run/qxmgr/qxmgr.lock"))
        svc = Service(m)
        check(svc.ready, "service did not start")
        with open(victim) as f:
            check(f.read() == "keep me", "link target changed")
        check("Failed to open lock file: " in m.log(), "no lock message")
        check(stat.S_IMODE(os.stat(m.path("/var/run/qxmgr")).st_mode) == 0o700, "directory not closed")
        svc.stop()
    finally:
        m.remove()


@case
def terminating_signal_is_logged_then_ends_the_process():
    m = Machine()
    try:
        svc = Service(m)
        check(svc.ready, "service did not start")
        code = svc.stop(signal.SIGTERM)
        check(code == -signal.SIGTERM, "ended with %r" % code)
        check("*** Catch signal : SIGTERM, value = 15 ***\n" in m.log(), "signal line: %r" % m.log()[-300:])
    finally:
        m.remove()


@case
def failed_start_answers_every_request():
    m = Machine(gpus=0)
    svc = Service(m)
    try:
        check(svc.ready, "service did not start")
        c = Client()
        for code in (24, 19, 2):
            reply = c.call(code)
            check(reply["type"] == 0 and first_int(reply) == 4, "code %d: %r" % (code, reply))
        c.close()
    finally:
        svc.stop()
        m.remove()


# --- the socket layer under ordinary load --------------------------------------

def frame(cmd_type, payload=b"", from_type=3, magic=MAGIC, pid=None):
    return struct.pack("<iihhi", magic, os.getpid() if pid is None else pid, from_type, cmd_type,
                       len(payload)) + payload


def with_snapshot(c):
    """Waits until the service has a topology snapshot to hand out."""
    check(wait_for(lambda: c.call(2)["type"] == 2, 5), "no topology snapshot")


def reply_types(c, count):
    return [c.receive()["type"] for _ in range(count)]


@case
def pipelined_large_and_small_replies_all_arrive_in_order():
    with running() as (m, svc):
        c = Client()
        with_snapshot(c)
        c.s.sendall(frame(2) + frame(24))
        check(reply_types(c, 2) == [2, 24], "topology then system mode in one write")
        c.s.sendall(frame(2))
        time.sleep(0.1)
        c.s.sendall(frame(24))
        check(reply_types(c, 2) == [2, 24], "system mode written while the topology was sent")
        c.s.sendall(frame(2) * 3 + frame(19))
        check(reply_types(c, 4) == [2, 2, 2, 19], "three topologies in one write")
        # A slow reader still gets every byte, in order, and the service
        # answers another client meanwhile.
        c.s.sendall(frame(2) * 6 + frame(24))
        other = Client()
        check(other.call(24)["type"] == 24, "second client while the first reads slowly")
        other.close()
        got = []
        for _ in range(7):
            header = c.recv_exact(16)
            size = struct.unpack("<i", header[12:16])[0]
            body = b""
            while len(body) < size:
                body += c.s.recv(min(65536, size - len(body)))
                time.sleep(0.001)
            got.append(struct.unpack("<h", header[10:12])[0])
        check(got == [2] * 6 + [24], "slow reader got %r" % got)
        c.close()


@case
def requests_after_an_error_reply_are_served():
    with running() as (m, svc):
        c = Client()
        # GET_PROCESS_INFO of a pid the service does not know is an error.
        c.s.sendall(frame(23, int32(999999)) + frame(24))
        first, second = c.receive(), c.receive()
        check(first["type"] == 0, "error reply first: %r" % first)
        check(second["type"] == 24, "system mode after the error: %r" % second)
        c.close()
        # A bad magic ends the connection, and the client sees the end.
        c = Client()
        c.s.sendall(frame(24) + frame(24, magic=0x12345678) + frame(24))
        check(c.receive()["type"] == 24, "the request before the bad magic")
        check(c.receive()["type"] == 1, "the bad magic is answered as invalid")
        check(c.s.recv(16) == b"", "the connection ends after a bad magic")
        c.close()
        # A client that shuts its writing side still gets its replies.
        c = Client()
        c.s.sendall(frame(24) + frame(19))
        c.s.shutdown(socket.SHUT_WR)
        check(reply_types(c, 2) == [24, 19], "replies after the client's shutdown")
        check(c.s.recv(16) == b"", "the end after the replies")
        c.close()


@case
def two_connections_of_one_process_are_each_answered():
    with running() as (m, svc):
        a, b = Client(), Client()
        check(a.call(24)["type"] == 24, "first connection")
        check(b.call(19)["type"] == 19, "second connection")
        check(a.call(19)["type"] == 19, "first connection after the second spoke")
        a.s.sendall(frame(24))
        b.s.sendall(frame(19))
        check(b.receive()["type"] == 19 and a.receive()["type"] == 24, "replies go to their connection")
        b.close()
        check(a.call(24)["type"] == 24, "first connection after the second closed")
        a.close()


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


@case
def out_of_descriptors_the_service_backs_off():
    import resource
    m = Machine()
    svc = Service(m)
    idle = []
    try:
        check(svc.ready, "service did not start")
        c = Client()
        check(c.call(24)["type"] == 24, "before the limit")
        resource.prlimit(svc.proc.pid, resource.RLIMIT_NOFILE, (64, 64))
        for _ in range(100):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(SOCKET)
            idle.append(s)
        before = cpu_seconds(svc.proc.pid)
        time.sleep(1.0)
        spent = cpu_seconds(svc.proc.pid) - before
        check(spent < 0.5, "the service spins: %.2f s of CPU in 1 s" % spent)
        check(len(m.log()) < 200000, "the log floods: %d bytes" % len(m.log()))
        # Connections beyond the limit are closed at once, not left hanging.
        refused = 0
        for s in idle:
            s.settimeout(0.01)
            try:
                if s.recv(1) == b"":
                    refused += 1
            except (socket.timeout, BlockingIOError):
                pass
        check(refused > 0, "no connection was refused at the limit")
        check(c.call(24)["type"] == 24, "an established client at the limit")
        for s in idle:
            s.close()
        idle = []
        def answered():
            try:
                d = Client()
                ok = d.call(24)["type"] == 24
                d.close()
                return ok
            except (Failure, OSError):
                return False
        check(wait_for(answered, 5), "a new client after descriptors were freed")
        c.close()
    finally:
        for s in idle:
            s.close()
        svc.stop()
        m.remove()


@case
def an_unprivileged_memory_voltage_read_fails_at_once():
    with running(boards=False) as (m, svc):
        # A user without privileges asks; the device has no board behind it,
        # so the read fails on its first register instead of waiting for a
        # firmware that never answers.
        script = ("import os, socket, struct\n"
                  "os.setgid(65534); os.setuid(65534)\n"
                  "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM); s.connect(%r)\n"
                  "s.sendall(struct.pack('<iihhi', %d, os.getpid(), 3, 26, 4) + struct.pack('<i', -1))\n"
                  "data = b''\n"
                  "while len(data) < 20:\n"
                  "    chunk = s.recv(20 - len(data))\n"
                  "    if not chunk: break\n"
                  "    data += chunk\n"
                  "print(struct.unpack('<h', data[10:12])[0], struct.unpack('<i', data[16:20])[0])\n"
                  % (SOCKET, MAGIC))
        out = run([sys.executable, "-c", script], timeout=30)
        check(out.stdout.split() == ["0", "25"], "reply %r %r" % (out.stdout, out.stderr))
        log = m.log()
        check("Disable pmfw failed" in log, "the first firmware register did not fail: %s" % log[-2000:])
        check("Check and disable pmfw timeout" not in log, "the read waited for the firmware")
        c = Client()
        check(c.call(24)["type"] == 24, "the service answers afterwards")
        c.close()


@case
def driver_tools_under_a_simulation_root_are_the_roots_stand_ins():
    m = Machine()
    # Tools of these names on PATH stand for the host's.
    for tool in ("rmmod", "modprobe", "insmod"):
        m.fake(tool, "exit 0")
    for ko in ("qx-extra", "qxkcl", "qxttm", "qxzmu-sched", "qxdrm_ttm_helper", "qxzmu"):
        m.write("/opt/qxhal/dkms/%s.ko" % ko, "")
    svc = Service(m, QXDISABLE_DRIVEROP=None)
    try:
        check(svc.ready, "service did not start")
        c = Client()
        check(wait_for(lambda: os.path.exists(m.path("/.qxsim/driver-tools.log")), 10), "no stand-in ran at start")
        reply = c.call(8)
        check(reply["type"] == 8, "load driver: %r" % reply)
        c.close()
        with open(m.path("/.qxsim/driver-tools.log")) as f:
            lines = f.read().splitlines()
        check("rmmod qxzmu" in lines and "modprobe drm" in lines, "stand-in log %r" % lines)
        check(any(l.startswith("insmod ") and l.endswith("/opt/qxhal/dkms/qxzmu.ko memory_mode=0") for l in lines),
              "insmod of the compute module: %r" % lines)
        host = [l for l in m.tool_log().splitlines() if l.split()[0] in ("rmmod", "modprobe", "insmod")]
        check(not host, "the host's tools ran: %r" % host)
    finally:
        svc.stop()
        m.remove()


@contextlib.contextmanager
def service_on(env):
    """qxmgr started with env alone, killed afterwards."""
    proc = subprocess.Popen([ARGS.qxmgr], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        check(wait_for(lambda: proc.poll() is not None or connectable(), 30), "service did not start")
        yield proc
    finally:
        proc.kill()
        proc.wait()


@case
def a_machine_from_qxsim_init_is_served_as_it_stands():
    # The README's commands: qxsim init, the service on the root, a request.
    m = Machine.__new__(Machine)
    m.root = tempfile.mkdtemp(prefix="qxe2e.")
    try:
        run([ARGS.qxsim, "init", m.root])
        env = {"PATH": "/usr/bin:/bin", "QXSIM_ROOT": m.root, "QXCONTAINER_ENV": "0"}
        with service_on(env):
            # The topology is ready as soon as requests are taken.
            out = run([ARGS.client, "2"], env=env)
            check(out.stdout.startswith("reply 2 "), "topology right after start: %r %r" % (out.stdout, out.stderr))
            out = run([ARGS.client, "24"], env=env)
            check(out.stdout == "reply 24 4 0\n", "request on a fresh machine: %r %r" % (out.stdout, out.stderr))
            # The start-up reloads the simulated driver and attaches to it
            # when its modules announce themselves.
            check(wait_for(lambda: "The qxuds space is successfully registered" in m.log(), 10),
                  "the service never attached to the driver: %s" % m.log()[-1500:])
        # Without the loaded driver's initstate the log names the file, and
        # the devices are reached through their register BARs.
        os.unlink(m.path("/sys/module/qxzmu/initstate"))
        with service_on(env):
            out = run([ARGS.client, "24"], env=env)
            check(out.stdout == "reply 24 4 0\n", "request without the driver: %r" % out.stdout)
            check(m.path("/sys/module/qxzmu/initstate") + "' is missing or not live" in m.log(),
                  "no hint in the log: %s" % m.log()[-1500:])
    finally:
        m.remove()

# --- runner -----------------------------------------------------------------

def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--qxmgr", required=True)
    parser.add_argument("--qxsim", required=True)
    parser.add_argument("--client", required=True)
    parser.add_argument("--commit-lib", default="")
    parser.add_argument("--inside", action="store_true")
    parser.add_argument("cases", nargs="*")
    ARGS = parser.parse_args()
    ARGS.qxmgr = os.path.abspath(ARGS.qxmgr)
    if not ARGS.inside:
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            print("needs root and unshare")
            return SKIP
        # Private mounts (for /dev/shm) and a private network namespace
        # (for the abstract socket), then this script again inside.
        probe = run(["unshare", "-m", "-n", "true"])
        if probe.returncode != 0:
            print("unshare refused: " + probe.stderr.strip())
            return SKIP
        inner = ("mount -t tmpfs tmpfs /dev/shm && exec %s %s --inside %s"
                 % (sys.executable, os.path.abspath(__file__),
                    " ".join("'%s'" % a for a in sys.argv[1:])))
        return subprocess.call(["unshare", "-m", "-n", "sh", "-c", inner])
    failed = 0
    for fn in CASES:
        if ARGS.cases and fn.__name__ not in ARGS.cases:
            continue
        start = time.time()
        try:
            fn()
            print("ok   %-60s %.2fs" % (fn.__name__, time.time() - start))
        except (Failure, subprocess.TimeoutExpired, OSError) as e:
            failed += 1
            print("FAIL %-60s %s" % (fn.__name__, e))
        finally:
            while Service.started:
                Service.started.pop().stop()
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
