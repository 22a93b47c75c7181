#!/usr/bin/env python3
"""Runs the end-to-end cases of rocvorn described in TOML files.

See README.md next to this file for the case format."""

import argparse
import ctypes
import ctypes.util
import fcntl
import struct
import termios
import os
import pty
import re
import resource
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tomllib

# A generous bound per step, so that a hung debugger fails the case instead
# of the whole suite; cases never rely on it for timing.  The suite runs in
# parallel with everything else, so a loaded machine must not trip it:
# VORN_E2E_WAIT raises it further.
WAIT_LIMIT = float(os.environ.get("VORN_E2E_WAIT", "60"))

PLACEHOLDERS = {
    "{{ADDR}}": r"0x[0-9a-fA-F]+",
    "{{HEX}}": r"[0-9a-f]+",
    "{{PID}}": r"[0-9]+",
    "{{TIME}}": r"[0-9.:\- ]+",
    "{{ANY}}": r"[^\n]*",
    "{{LINES}}": r"[\s\S]*?",
}
REPEAT_RE = re.compile(r"@REPEAT\(([\s\S]+?),(\d+)\)@")
PLACEHOLDER_RE = re.compile("|".join(re.escape(p) for p in PLACEHOLDERS))


def pattern_of(expected):
    """A regular expression matching EXPECTED with its placeholders loose."""
    parts = []
    pos = 0
    for m in PLACEHOLDER_RE.finditer(expected):
        parts.append(re.escape(expected[pos:m.start()]))
        parts.append(PLACEHOLDERS[m.group(0)])
        pos = m.end()
    parts.append(re.escape(expected[pos:]))
    return "".join(parts)


_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


def signal_main_thread(pid, signum):
    """Send SIGNUM to the main thread of process PID.  A signal sent to the
    process may be taken by any thread that does not block it (worker
    threads take fatal signals), so a case that checks what the main thread
    does with a signal sends it to that thread."""
    tgkill = getattr(_libc, "tgkill", None)
    if tgkill is None or tgkill(pid, pid, signum) != 0:
        os.kill(pid, signum)


def text_matches(expected, actual):
    return re.fullmatch(pattern_of(expected), actual, re.S) is not None


def child_limits(case):
    """The resource limits of the debugger's process: never a core file
    (cases end it by signals on purpose), and the case's own limits; the
    standard descriptors the case wants closed are closed last."""
    def apply():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        for name, value in case.get("rlimits", {}).items():
            which = getattr(resource, "RLIMIT_" + name)
            _, hard = resource.getrlimit(which)
            if hard != resource.RLIM_INFINITY:
                value = min(value, hard)
            resource.setrlimit(which, (value, hard))
        # Inherited descriptors up to the number asked for, so that the
        # debugger's own files get numbers beyond it.
        want = case.get("open_fds")
        if want:
            while True:
                fd = os.open("/dev/null", os.O_RDONLY)
                os.set_inheritable(fd, True)
                if fd >= want:
                    break
        for fd in case.get("closed", []):
            os.close(fd)
    return apply


def session_processes(sid):
    """The processes of session SID (the debugger's own session in a
    case), by pid: a debugged program inherits the session of the debugger
    that started it."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                stat = f.read().decode("utf-8", "replace")
        except OSError:
            continue
        # The command name is in parentheses and may hold blanks.
        fields = stat[stat.rfind(")") + 2:].split()
        # A zombie has ended: only a reaper is missing (in a container
        # the first process may reap nothing).
        if len(fields) > 3 and int(fields[3]) == sid and int(name) != sid \
           and fields[0] != "Z":
            found.append(int(name))
    return found


def reap_session(sid):
    """Kill every process left in session SID; returns the ones found, so
    that a case which leaves a program behind fails.  Traced and stopped
    processes die by SIGKILL too."""
    left = []
    # A program the debugger let go (a detached parent of a fork) may
    # still be finishing: give it a moment to end by itself.
    for _ in range(50):
        if not session_processes(sid):
            return left
        time.sleep(0.02)
    for _ in range(50):
        procs = session_processes(sid)
        if not procs:
            break
        left.extend(p for p in procs if p not in left)
        for p in procs:
            try:
                os.kill(p, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(0.02)
    return left


class Failure(Exception):
    pass


class Runner:
    def __init__(self, rocvorn, hello, verbose, sanitized=False):
        self.sanitized = sanitized
        self.rocvorn = rocvorn
        self.hello = hello
        self.verbose = verbose

    def subst(self, text, tmp, home):
        text = REPEAT_RE.sub(lambda m: m.group(1) * int(m.group(2)), text)
        programs = os.path.dirname(self.hello) if self.hello else "@PROGRAMS@"
        return (text.replace("@TMP@", tmp).replace("@HOME@", home)
                .replace("@ROCVORN@", self.rocvorn)
                .replace("@HELLO@", self.hello or "@HELLO@")
                .replace("@PROGRAMS@", programs)
                .replace("@DATADIR@",
                         os.path.join(os.path.dirname(self.rocvorn), "data")))

    def prepare(self, case, tmp):
        home = os.path.join(tmp, case["home"]) if "home" in case else tmp
        os.makedirs(home, exist_ok=True)
        for base, table in ((tmp, case.get("files", {})),
                            (home, case.get("home_files", {}))):
            for name, content in table.items():
                path = os.path.join(base, self.subst(name, tmp, home).lstrip("/"))
                if name.endswith("/"):
                    os.makedirs(path, exist_ok=True)
                    continue
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8", newline="") as f:
                    f.write(self.subst(content, tmp, home))
        for name, source in case.get("copies", {}).items():
            path = os.path.join(tmp, self.subst(name, tmp, home))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            shutil.copy2(self.subst(source, tmp, home), path)
        for name, bits in case.get("mode", {}).items():
            os.chmod(os.path.join(tmp, name), bits)
        # A suite run from make passes make's own settings on; the
        # debugger's shell escapes must not see them.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("VORN", "XDG_", "INSIDE_EMACS", "EMACS",
                                    "COLUMNS", "LINES", "MAKEFLAGS",
                                    "MAKELEVEL", "MFLAGS"))}
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "TERM": "dumb", "LC_ALL": "C.UTF-8"})
        # Under the sanitizers, the debugger's own handlers of fatal signals
        # stay in charge, as in a normal build.
        env["ASAN_OPTIONS"] = ("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                               "handle_abort=0:" + os.environ.get("ASAN_OPTIONS", ""))
        for k, v in case.get("env", {}).items():
            env[k] = self.subst(v, tmp, home)
        for k in case.get("unset", []):
            env.pop(k, None)
        argv = [self.rocvorn] + [self.subst(a, tmp, home) for a in case.get("args", [])]
        return argv, env, home

    def check_exit(self, case, returncode):
        want_sig = case.get("signal")
        if want_sig:
            signum = getattr(signal, "SIG" + want_sig)
            if returncode != -signum:
                raise Failure(f"expected death by SIG{want_sig}, got status {returncode}")
            return
        want = case.get("status", 0)
        if returncode != want:
            raise Failure(f"exit status {returncode}, expected {want}")

    def run_batch(self, case, tmp):
        argv, env, home = self.prepare(case, tmp)
        stdin = self.subst(case.get("stdin", ""), tmp, home).encode("utf-8", "surrogateescape")
        if "stdin_bytes" in case:
            stdin = bytes(case["stdin_bytes"])
        stdin_file = stdout_file = None
        if "stdout_file" in case:
            stdout_file = open(self.subst(case["stdout_file"], tmp, home), "wb")
        if "stdin_file" in case:
            stdin_file = open(self.subst(case["stdin_file"], tmp, home), "rb")
            stdin = None
        # The debugger leads a session of its own, so that every program it
        # starts can be found, and killed, when the case ends.
        proc = None
        try:
            proc = subprocess.Popen(argv, cwd=tmp, env=env,
                                    stdin=stdin_file or subprocess.PIPE,
                                    stdout=stdout_file or subprocess.PIPE,
                                    stderr=subprocess.PIPE,
                                    preexec_fn=child_limits(case),
                                    close_fds="open_fds" not in case,
                                    start_new_session=True)
            try:
                out_b, err_b = proc.communicate(stdin, timeout=WAIT_LIMIT)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.communicate()
                raise Failure("rocvorn did not finish")
        finally:
            left = reap_session(proc.pid) if proc else []
            for f in (stdin_file, stdout_file):
                if f:
                    f.close()
        if left:
            raise Failure(f"processes left behind: {left}")
        out = (out_b or b"").decode("utf-8", "replace")
        err = err_b.decode("utf-8", "replace")
        problems = []
        for field, actual in (("stdout", out), ("stderr", err)):
            if field in case:
                want = self.subst(case[field], tmp, home)
                if not text_matches(want, actual):
                    problems.append(f"{field} differs:\n--- expected\n{want!r}\n--- actual\n{actual!r}")
        try:
            self.check_exit(case, proc.returncode)
        except Failure as e:
            problems.append(str(e) + f"\nstderr: {err!r}")
        if problems:
            raise Failure("\n".join(problems))

    def spawn_pty(self, case, tmp, argv, env):
        """Start the debugger on a new pseudo-terminal; returns its pid and
        the terminal's master side."""
        rows, cols = case.get("winsize", [24, 80])
        pid, fd = pty.fork()
        if pid == 0:
            os.chdir(tmp)
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
            child_limits(case)()
            try:
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        return pid, fd

    def spawn_pipes(self, case, tmp, home, argv, env):
        """Start the debugger with standard input from the case's
        `stdin_file` (or empty) and its output and error streams merged into
        one pipe; returns its pid and the pipe's reading end."""
        stdin = (open(self.subst(case["stdin_file"], tmp, home), "rb")
                 if "stdin_file" in case else subprocess.DEVNULL)
        try:
            proc = subprocess.Popen(argv, stdin=stdin, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, cwd=tmp, env=env,
                                    preexec_fn=child_limits(case),
                                    start_new_session=True)
        finally:
            if stdin is not subprocess.DEVNULL:
                stdin.close()
        # The runner reads and reaps the process itself, as on a terminal.
        fd = os.dup(proc.stdout.fileno())
        proc.stdout.close()
        proc.returncode = 0
        return proc.pid, fd

    def run_steps(self, case, tmp):
        argv, env, home = self.prepare(case, tmp)
        if case.get("pipes"):
            pid, fd = self.spawn_pipes(case, tmp, home, argv, env)
        else:
            pid, fd = self.spawn_pty(case, tmp, argv, env)
        transcript = b""
        seen = 0          # transcript offset already consumed by expectations

        def read_some(deadline):
            nonlocal transcript
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            r, _, _ = select.select([fd], [], [], left)
            if not r:
                return False
            try:
                data = os.read(fd, 65536)
            except OSError:
                return None
            if not data:
                return None
            transcript += data
            return True

        try:
            for step in case["steps"]:
                if "expect" in step:
                    want = self.subst(step["expect"], tmp, home)
                    rx = re.compile(pattern_of(want).encode("utf-8", "surrogateescape"), re.S)
                    deadline = time.monotonic() + WAIT_LIMIT
                    while True:
                        m = rx.search(transcript, seen)
                        if m:
                            seen = m.end()
                            break
                        got = read_some(deadline)
                        if not got:
                            raise Failure(f"did not see {want!r}; output after last match:\n"
                                          f"{transcript[seen:]!r}")
                elif "send" in step:
                    if case.get("pipes"):
                        raise Failure("send needs a terminal; give stdin_file")
                    os.write(fd, self.subst(step["send"], tmp, home).encode("utf-8", "surrogateescape"))
                elif "eof" in step:
                    if case.get("pipes"):
                        raise Failure("eof needs a terminal")
                    os.write(fd, b"\x04")
                elif "signal" in step:
                    signal_main_thread(pid, getattr(signal, "SIG" + step["signal"]))
                elif "sleep" in step:
                    end = time.monotonic() + step["sleep"]
                    while read_some(end):
                        pass
                else:
                    raise Failure(f"unknown step {step!r}")
            # Every wait is bounded: the terminal may close (end of file)
            # before the process has finished exiting.
            deadline = time.monotonic() + WAIT_LIMIT
            eof = False
            while True:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    break
                if time.monotonic() > deadline:
                    raise Failure("rocvorn did not end after the last step; output:\n"
                                  f"{transcript[seen:]!r}")
                if eof:
                    time.sleep(0.01)
                elif read_some(min(deadline, time.monotonic() + 0.05)) is None:
                    eof = True
            while read_some(time.monotonic() + 0.05):
                pass
        finally:
            try:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
            left = reap_session(pid)
            os.close(fd)
        if left:
            raise Failure(f"processes left behind: {left}")
        code = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
        self.check_exit(case, code)
        if "output" in case:
            want = self.subst(case["output"], tmp, home)
            actual = transcript.decode("utf-8", "replace")
            if not text_matches(want, actual):
                raise Failure(f"output differs:\n--- expected\n{want!r}\n--- actual\n{actual!r}")

    def check_files(self, case, tmp):
        home = os.path.join(tmp, case["home"]) if "home" in case else tmp
        for name, want in case.get("check_files", {}).items():
            path = os.path.join(tmp, name)
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    actual = f.read()
            except OSError as e:
                raise Failure(f"file {name}: {e}")
            want = self.subst(want, tmp, home)
            if not text_matches(want, actual):
                raise Failure(f"file {name} differs:\n--- expected\n{want!r}\n--- actual\n{actual!r}")

    def run_case(self, case):
        if case.get("skip_root") and os.geteuid() == 0:
            return "skipped"
        # Programs built only where their compiler is installed.
        for need in case.get("needs", []):
            if not os.path.exists(self.subst(need, "", "")):
                return "skipped"
        if case.get("skip_sanitized") and self.sanitized:
            return "skipped"
        if "open_fds" in case:
            _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
            if hard != resource.RLIM_INFINITY and hard < case["open_fds"] + 64:
                return "skipped"
        with tempfile.TemporaryDirectory(prefix="vorn-e2e-") as tmp:
            tmp = os.path.realpath(tmp)
            if "steps" in case:
                self.run_steps(case, tmp)
            else:
                self.run_batch(case, tmp)
            self.check_files(case, tmp)
        return "ok"


SKIPPED = 77


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rocvorn", required=True)
    ap.add_argument("--hello")
    ap.add_argument("-k", dest="filter")
    ap.add_argument("-v", action="store_true")
    ap.add_argument("--sanitized", action="store_true",
                    help="the debugger is built with the sanitizers")
    ap.add_argument("files", nargs="+")
    opts = ap.parse_args()
    runner = Runner(os.path.abspath(opts.rocvorn),
                    os.path.abspath(opts.hello) if opts.hello else None, opts.v,
                    opts.sanitized)
    failed = 0
    skipped = 0
    total = 0
    for path in opts.files:
        with open(path, "rb") as f:
            data = tomllib.load(f)
        for case in data.get("case", []):
            if opts.filter and opts.filter not in case["name"]:
                continue
            total += 1
            try:
                result = runner.run_case(case)
                print(f"{result:7} {os.path.basename(path)}: {case['name']}")
                skipped += result == "skipped"
            except Failure as e:
                failed += 1
                print(f"FAILED  {os.path.basename(path)}: {case['name']}\n{e}\n")
    print(f"{total - failed - skipped}/{total} cases passed, {skipped} skipped")
    if failed or total == 0:
        return 1
    # ctest reports the file as skipped (SKIP_RETURN_CODE), not as passed,
    # when any of its cases did not run.
    return SKIPPED if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
