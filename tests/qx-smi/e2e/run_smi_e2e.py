#!/usr/bin/env python3
"""Runs the qx-smi program as a user would, against simulated machines.

Each case of a cases/*.toml file gets a fresh simulation root written by
`qxsim init --gpus N`, whose `lsmod` stand-in lists the driver unless the
case says otherwise, and a fake `sudo` first on PATH. The fake sudo records
its arguments in <root>/sudo.log and runs the command it was given, as the
real one would for a permitted user. Cases that need the device-manager
service start the real qxmgr; the runner then re-runs itself inside private
mount and network namespaces, or skips (77) where those cannot be made.

Case keys (all optional but name):
  name, args, gpus (2), env {}, stdin "", driver (true), service (false)
  machine [words]                          more arguments of `qxsim init`
  before [[args], ...]                     runs of the program first, each
                                           of which must succeed
  files_then {}, remove_then []            written or removed after those
                                           runs (a file damaged later)
  rsmi [[dev, "dotted.path", value], ...]  sets sim/rsmi.json (dev -1: top;
                                           the value "@DELETE@" removes)
  files {"/path" = "text"}                 written under the root first
  files_hex {"/path" = "ff00"}             binary files written first
  remove [paths]                           removed from the root first
  setup_links {"/path" = "target"}         symbolic links made first
  user (none)                              a numeric uid (and gid) the program
                                           runs as; needs a root runner
  status, stdout, stderr                   exact; @ROOT@ is the root,
                                           @QXSMI@ the program's own path,
                                           @TIME@ matches a CSV time stamp,
                                           @UUID@ a lower-case random UUID
  stdout_has, stderr_has, stdout_lacks     lists of substrings
  json                                     stdout parsed must equal it
  json_subset                              ... or hold these members
  csv                                      stdout read as CSV rows
  calls, sudo_log                          exact lines of sim/rsmi.calls and
                                           of the fake sudo's record
  files_after {"/path" = "text"}, absent [paths], present [paths]
  driver_has, driver_lacks                 substrings of `qxsim state` after
                                           the run (the simulated driver's
                                           virtual devices, "vgpu ..." lines)
  documents (false)                        runs the args again with --json and
                                           with --csv: the first must be one
                                           JSON object of objects, the second
                                           one rectangular table under
                                           "time,device", both with the same
                                           exit status; every JSON value must
                                           also stand in the text output,
                                           or say that there is nothing to
                                           show (unless facts = false: values
                                           that change between runs)
"""
import argparse
import csv
import ctypes
import io
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import tomllib

SKIP = 77
# Below the time the test driver gives one file of cases.
SUITE_LIMIT = 280
TIME_RE = r"\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d"
UUID_RE = r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
PLACEHOLDERS = {"@TIME@": TIME_RE, "@UUID@": UUID_RE}

FAKE_SUDO = """#!/bin/sh
printf '%s\\n' "$*" >> "$QXSIM_ROOT/sudo.log"
[ -e "$QXSIM_ROOT/sudo.refuse" ] && { echo "sudo: refused" >&2; exit 1; }
[ "$1" = "--" ] && shift
unset QXSMI_SIM_EUID
exec "$@"
"""


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


PROGRAM = ""


def subst(value, root):
    if isinstance(value, str):
        return value.replace("@ROOT@", root).replace("@QXSMI@", PROGRAM)
    if isinstance(value, list):
        return [subst(v, root) for v in value]
    if isinstance(value, dict):
        return {k: subst(v, root) for k, v in value.items()}
    return value


def matches(expected, got):
    """Exact text, where @TIME@ stands for one CSV time stamp and @UUID@ for
    one random UUID."""
    pattern = "".join(PLACEHOLDERS.get(part) or re.escape(part)
                      for part in re.split(r"(@TIME@|@UUID@)", expected))
    return re.fullmatch(pattern, got, re.S) is not None


def subset(want, got):
    if isinstance(want, dict):
        return isinstance(got, dict) and all(k in got and subset(v, got[k]) for k, v in want.items())
    return want == got


def leaves(node):
    if isinstance(node, dict):
        for v in node.values():
            yield from leaves(v)
    elif isinstance(node, list):
        for v in node:
            yield from leaves(v)
    else:
        yield node


# The values by which a document says what the text view shows by leaving
# a line out or by a sentence.
NOTHING = {"N/A", "not supported", "not in a container"}


def check_documents(case, run, text):
    """The --json and --csv forms of a run: one valid document each, with
    the facts of the text output."""
    r = run(["--json"])
    shown = "\n--- stdout:\n%s--- stderr:\n%s" % (r.stdout, r.stderr)
    check(r.returncode == case.get("status", 0), "--json status %d%s" % (r.returncode, shown))
    try:
        doc = json.loads(r.stdout)
    except ValueError as e:
        raise Failure("--json gives no JSON document (%s)%s" % (e, shown))
    check(isinstance(doc, dict) and all(isinstance(v, dict) for v in doc.values()),
          "--json is not an object of objects" + shown)
    check(any(doc.values()) or case.get("status", 0) != 0, "--json has no member" + shown)
    if case.get("facts", True):
        for v in leaves(doc):
            check(isinstance(v, str) and (v in text or v in NOTHING),
                  "--json value %r is not in the text output%s" % (v, shown))
    r = run(["--csv"])
    shown = "\n--- stdout:\n%s--- stderr:\n%s" % (r.stdout, r.stderr)
    check(r.returncode == case.get("status", 0), "--csv status %d%s" % (r.returncode, shown))
    rows = list(csv.reader(io.StringIO(r.stdout)))
    check(rows and rows[0][:2] == ["time", "device"], "--csv has no table header" + shown)
    check(len({len(row) for row in rows}) == 1, "--csv rows differ in length" + shown)
    check(len(rows) > 1 or case.get("status", 0) != 0, "--csv has no row" + shown)
    if case.get("facts", True):
        for v in (cell for row in rows[1:] for cell in row[2:] if cell != ""):
            check(v in text or v in NOTHING, "--csv cell %r is not in the text output%s" % (v, shown))


def die_with_parent():
    """In a child before exec: end by SIGKILL when the parent ends."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def kill_group(proc):
    """Kill what is left of the process group that PROC leads."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


# Every program a case runs, and all it starts, ends within this.
RUN_LIMIT = 60


def run(argv, input="", timeout=RUN_LIMIT, **kw):
    """Runs a program with its output captured, in a process group of its
    own that dies with this runner and is killed once the program has ended
    or after TIMEOUT seconds, whichever comes first; a time-out raises
    subprocess.TimeoutExpired.  The output goes to files, not pipes, so a
    process the program left holding them does not keep the run going."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout, \
            tempfile.TemporaryFile() as stderr:
        stdin.write(input.encode())
        stdin.seek(0)
        proc = subprocess.Popen(argv, stdin=stdin, stdout=stdout, stderr=stderr, start_new_session=True,
                                preexec_fn=die_with_parent, **kw)
        try:
            proc.wait(timeout=timeout)
        finally:
            kill_group(proc)
            proc.wait()
        stdout.seek(0)
        stderr.seek(0)
        return subprocess.CompletedProcess(argv, proc.returncode, stdout.read().decode(errors="replace"),
                                           stderr.read().decode(errors="replace"))


def read(path):
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return None


class Machine:
    def __init__(self, args, case):
        self.root = tempfile.mkdtemp(prefix="qxsmi-e2e.")
        os.chmod(self.root, 0o755)
        r = run([args.qxsim, "init", self.root, "--gpus", str(case.get("gpus", 2))] +
                [str(a) for a in case.get("machine", [])])
        check(r.returncode == 0, "qxsim init: " + r.stderr)
        # A host, not a container: no docker cgroup, a kernel worker thread.
        self.write("/proc/self/cgroup", "0::/init.scope\n")
        self.write("/proc/2/comm", "kworker/0:1\n")
        self.bin = self.root + "/.bin"
        if not case.get("driver", True):
            os.unlink(self.root + "/sys/module/qxzmu/initstate")
        self.write("/.bin/sudo", FAKE_SUDO, 0o755)
        os.makedirs(self.root + "/home", exist_ok=True)
        for dev, path, value in case.get("rsmi", []):
            self.rsmi_set(dev, path, subst(value, self.root))
        for path, text in case.get("files", {}).items():
            self.write(path, subst(text, self.root))
        for path, hexbytes in case.get("files_hex", {}).items():
            with open(self.root + path, "wb") as f:
                f.write(bytes.fromhex(hexbytes))
        for path, target in case.get("setup_links", {}).items():
            os.symlink(subst(target, self.root), self.root + path)
        for path in case.get("remove", []):
            p = self.root + path
            if os.path.isdir(p) and not os.path.islink(p):
                shutil.rmtree(p)
            elif os.path.lexists(p):
                os.unlink(p)

    def write(self, rel, text, mode=0o644):
        p = self.root + rel
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(text)
        os.chmod(p, mode)

    def rsmi_set(self, dev, path, value):
        fixture = self.root + "/sim/rsmi.json"
        with open(fixture) as f:
            doc = json.load(f)
        node = doc if dev < 0 else doc["devices"][dev]
        keys = path.split(".")
        for k in keys[:-1]:
            node = node.setdefault(k, {})
        if value == "@DELETE@":
            node.pop(keys[-1], None)
        else:
            node[keys[-1]] = value
        with open(fixture + ".tmp", "w") as f:
            json.dump(doc, f)
        os.rename(fixture + ".tmp", fixture)

    def lines(self, rel):
        text = read(self.root + rel)
        return [] if text is None else text.splitlines()

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


def connectable(name):
    """Whether a service listens on the abstract socket of that name."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect("\0" + name)
        return True
    except OSError:
        return False
    finally:
        s.close()


class Service:
    """The real qxmgr on the machine, until stopped."""

    def __init__(self, args, machine, env, driver=True):
        env = dict(env, QXDISABLE_DRIVEROP="1", QXCONTAINER_ENV="0")
        self.log = open(machine.root + "/qxmgr.out", "w")
        # The service leads a process group of its own and dies with this
        # runner, also when the runner is killed.
        self.proc = subprocess.Popen([args.qxmgr], env=env, stdin=subprocess.DEVNULL, stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True,
                                     preexec_fn=die_with_parent)
        try:
            self.wait_ready(machine, driver, env["QXSIM_SOCKET_NAME"])
        except BaseException:
            self.stop()
            raise

    def wait_ready(self, machine, driver, socket_name):
        # Ready once it accepts a connection: it listens only when its
        # start-up is over (with the driver, after it has registered its
        # socket space), and refuses connections until then.  A loaded
        # machine can take long to get there; a case run against a service
        # that is not ready yet fails for the wrong reason.
        end = time.time() + 120
        while time.time() < end and self.proc.poll() is None and not connectable(socket_name):
            time.sleep(0.02)
        check(self.proc.poll() is None, "qxmgr did not start")
        check(connectable(socket_name), "qxmgr did not listen within 120 s")
        if driver:
            logs = machine.root + "/var/log/qxmgr"
            text = "".join(read(os.path.join(logs, n)) or "" for n in os.listdir(logs)) if os.path.isdir(logs) else ""
            check("qxuds space is successfully registered" in text,
                  "qxmgr listens without having registered with the driver")

    def stop(self):
        kill_group(self.proc)
        self.proc.wait()
        self.log.close()


def run_case(args, case):
    m = Machine(args, case)
    service = None
    try:
        env = {
            "PATH": m.bin + ":/usr/bin:/bin",
            "QXSIM_ROOT": m.root,
            "QXSIM_SOCKET_NAME": "qxsmi-e2e-%d" % os.getpid(),
            "HOME": m.root + "/home",
            "TZ": "UTC",
        }
        env.update(subst(case.get("env", {}), m.root))
        if case.get("service", False):
            service = Service(args, m, env, case.get("driver", True))
        for before in case.get("before", []):
            b = run(["qx-smi"] + subst(before, m.root), executable=args.qx_smi, env=env, cwd=m.root)
            check(b.returncode == 0, "%r failed: %s%s" % (before, b.stdout, b.stderr))
        for path, text in case.get("files_then", {}).items():
            m.write(path, subst(text, m.root))
        for path in case.get("remove_then", []):
            os.unlink(m.root + path)
        argv = ["qx-smi"] + subst(case.get("args", []), m.root)
        as_user = {}
        if "user" in case:
            as_user = {"user": case["user"], "group": case["user"], "extra_groups": []}
        def run_program(extra):
            return run(argv + extra, input=case.get("stdin", ""), executable=args.qx_smi, env=env, cwd=m.root,
                       **as_user)
        r = run_program([])
        out, err = r.stdout, r.stderr
        shown = "\n--- stdout:\n%s--- stderr:\n%s" % (out, err)
        if "status" in case:
            check(r.returncode == case["status"], "status %d, expected %d%s" % (r.returncode, case["status"], shown))
        if "stdout" in case:
            check(matches(subst(case["stdout"], m.root), out), "stdout differs" + shown)
        if "stderr" in case:
            check(matches(subst(case["stderr"], m.root), err), "stderr differs" + shown)
        for s in subst(case.get("stdout_has", []), m.root):
            check(s in out, "stdout lacks %r%s" % (s, shown))
        for s in subst(case.get("stdout_lacks", []), m.root):
            check(s not in out, "stdout has %r%s" % (s, shown))
        for s in subst(case.get("stderr_has", []), m.root):
            check(s in err, "stderr lacks %r%s" % (s, shown))
        if "json" in case or "json_subset" in case:
            try:
                doc = json.loads(out)
            except ValueError as e:
                raise Failure("stdout is not JSON (%s)%s" % (e, shown))
            if "json" in case:
                check(doc == case["json"], "JSON differs: %s%s" % (json.dumps(doc), shown))
            else:
                check(subset(case["json_subset"], doc), "JSON lacks members: %s%s" % (json.dumps(doc), shown))
        if "csv" in case:
            rows = list(csv.reader(io.StringIO(out)))
            want = case["csv"]
            ok = len(rows) == len(want) and all(
                len(a) == len(b) and all(matches(y, x) for x, y in zip(a, b)) for a, b in zip(rows, want))
            check(ok, "CSV differs: %r%s" % (rows, shown))
        if case.get("documents", False):
            check_documents(case, run_program, out)
        if "calls" in case:
            got = m.lines("/sim/rsmi.calls")
            check(got == case["calls"], "setter calls %r" % got)
        if "sudo_log" in case:
            got = m.lines("/sudo.log")
            check(got == subst(case["sudo_log"], m.root), "sudo log %r" % got)
        for path, text in case.get("files_after", {}).items():
            got = read(m.root + path)
            check(got is not None and matches(subst(text, m.root), got), "%s holds %r" % (path, got))
        for path in case.get("absent", []):
            check(not os.path.lexists(m.root + path), "%s exists" % path)
        for path in case.get("present", []):
            check(os.path.lexists(m.root + path), "%s is missing" % path)
        if "driver_has" in case or "driver_lacks" in case:
            state = run([args.qxsim, "state", m.root]).stdout
            for s in case.get("driver_has", []):
                check(s in state, "driver state lacks %r:\n%s" % (s, state))
            for s in case.get("driver_lacks", []):
                check(s not in state, "driver state has %r:\n%s" % (s, state))
    finally:
        if service is not None:
            service.stop()
        m.remove()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--qx-smi", required=True)
    p.add_argument("--qxsim", required=True)
    p.add_argument("--qxmgr", required=True)
    p.add_argument("--inside", action="store_true")
    p.add_argument("cases", nargs="+")
    args = p.parse_args()
    global PROGRAM
    args.qx_smi = PROGRAM = os.path.realpath(args.qx_smi)
    cases = []
    for path in args.cases:
        with open(path, "rb") as f:
            cases += tomllib.load(f).get("case", [])
    users = {c["user"] for c in cases if "user" in c}
    if users and os.geteuid() != 0:
        print("needs root to run the program as another user")
        return SKIP
    for uid in users:
        if run([args.qx_smi, "--help"], user=uid, group=uid, extra_groups=[]).returncode != 0:
            print("user %d cannot run %s" % (uid, args.qx_smi))
            return SKIP
    if any(c.get("service", False) for c in cases) and not args.inside:
        # The service's shared memory and socket must belong to this run.
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            print("needs root and unshare")
            return SKIP
        if run(["unshare", "-m", "-n", "true"]).returncode != 0:
            print("unshare refused")
            return SKIP
        inner = "mount -t tmpfs tmpfs /dev/shm && exec \"$0\" \"$@\" --inside"
        # The runner inside leads a process group of its own, dies with
        # this one and is killed with all it left once it ends.
        proc = subprocess.Popen(["unshare", "-m", "-n", "sh", "-c", inner, sys.executable,
                                 os.path.abspath(__file__)] + sys.argv[1:],
                                stdin=subprocess.DEVNULL, start_new_session=True, preexec_fn=die_with_parent)
        try:
            return proc.wait(timeout=SUITE_LIMIT)
        except subprocess.TimeoutExpired:
            print("the cases did not end within %d s" % SUITE_LIMIT)
            return 1
        finally:
            kill_group(proc)
            proc.wait()
    failed = 0
    for c in cases:
        start = time.time()
        try:
            run_case(args, c)
            print("ok   %-70s %.2fs" % (c["name"], time.time() - start))
        except (Failure, subprocess.TimeoutExpired, OSError) as e:
            failed += 1
            print("FAIL %s: %s" % (c["name"], e))
        sys.stdout.flush()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
