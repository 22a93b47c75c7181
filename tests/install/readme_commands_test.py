#!/usr/bin/env python3
"""Runs the README's commands for the device tools on a simulated machine,
exactly as printed, in a root shell.

The block is the indented one that runs `qxsim init /tmp/machine`.  It runs
under bash with errexit in a directory whose `build` is this build tree,
inside private mount and network namespaces (a private /tmp, /dev/shm and
abstract socket namespace), in a session of its own that is killed on every
path.  Every command must succeed, and the test client must print what the
README says it prints.

Usage: readme_commands_test.py README BUILD_DIR    (exit 77: cannot run here)
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

SKIP = 77
# Below the test's ctest limit (300 s), so that this runner, not ctest, ends a
# run that hangs and kills what it started.
TIMEOUT = 240


def readme_block(path):
    blocks, current = [], []
    with open(path) as f:
        for line in f:
            if line.startswith("    "):
                current.append(line[4:].rstrip("\n"))
            else:
                if current:
                    blocks.append(current)
                current = []
    if current:
        blocks.append(current)
    for block in blocks:
        if any("qxsim init /tmp/machine" in line for line in block):
            return block
    return None


def main():
    readme, build = sys.argv[1], os.path.realpath(sys.argv[2])
    block = readme_block(readme)
    if block is None:
        print("the README has no block running qxsim init /tmp/machine")
        return 1
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        print("needs root and unshare")
        return SKIP
    if subprocess.run(["unshare", "-m", "-n", "true"], capture_output=True).returncode != 0:
        print("unshare refused")
        return SKIP
    work = tempfile.mkdtemp(prefix="readme-run.", dir=build)
    try:
        os.symlink(build, os.path.join(work, "build"))
        script = os.path.join(work, "commands.sh")
        with open(script, "w") as f:
            f.write("set -e\n" + "\n".join(block) + "\n")
        inner = ("mount -t tmpfs tmpfs /tmp && mount -t tmpfs tmpfs /dev/shm && "
                 "exec bash \"$0\"")
        # The output goes to a file, not a pipe: when a command fails, the
        # service it started still holds the output open, and the run is
        # over when the script ends, not when the last holder closes it.
        log_path = os.path.join(work, "output.txt")
        with open(log_path, "w") as log:
            proc = subprocess.Popen(["unshare", "-m", "-n", "sh", "-c", inner, script], cwd=work,
                                    stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, start_new_session=True,
                                    env={"PATH": "/usr/bin:/bin:/usr/sbin:/sbin", "HOME": work,
                                         "LANG": "C.UTF-8"})
            timed_out = False
            try:
                proc.wait(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                timed_out = True
            finally:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        with open(log_path, errors="replace") as log:
            out = log.read()
        if timed_out:
            print(out)
            print("the commands did not finish within %d s" % TIMEOUT)
            return 1
        failures = []
        if proc.returncode != 0:
            failures.append("the commands ended with status %d" % proc.returncode)
        if "reply 24 4 0\n" not in out:
            failures.append("the test client did not print reply 24 4 0")
        for bad in ("Error", "ERROR", "failed", "No device"):
            if bad in out:
                failures.append("the output says %r" % bad)
        if failures:
            print(out)
            print("\n".join(failures))
            return 1
        print("ok   %d README commands" % len(block))
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
