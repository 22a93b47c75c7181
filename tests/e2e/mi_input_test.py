#!/usr/bin/env python3
"""The machine interface's input over a pipe, as front ends write it: a
command split over two writes, several commands in one write (one of them
running the program until it stops, one reading further lines of its
own), and a last line without a newline before the end of input.

  mi_input_test.py ROCVORN PROGRAMS_DIR"""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time

# Generous: the suite runs in parallel with everything else.
LIMIT = float(os.environ.get("VORN_E2E_WAIT", "60"))


class Session:
    def __init__(self, rocvorn, tmp):
        env = {"HOME": tmp, "XDG_CONFIG_HOME": tmp + "/.config",
               "TERM": "dumb", "PATH": os.environ.get("PATH", "/usr/bin")}
        self.proc = subprocess.Popen(
            [rocvorn, "-i=mi", "-nx", "-q"], cwd=tmp, env=env,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, start_new_session=True)
        self.out = b""

    def write(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def expect(self, text):
        """Read until TEXT; return what came before it."""
        deadline = time.monotonic() + LIMIT
        fd = self.proc.stdout.fileno()
        while text not in self.out:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise AssertionError(f"did not see {text!r} in {self.out!r}")
            data = os.read(fd, 65536)
            if not data:
                raise AssertionError(f"output ended before {text!r}: "
                                     f"{self.out!r}")
            self.out += data
        before, _, self.out = self.out.partition(text)
        return before

    def kill(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()


def run(session, programs):
    session.expect(b'=thread-group-added,id="i1"\n(vorn) \n')

    # Whatever the debugger read of the first half, the command is the
    # whole line.
    session.write(b"1-data-evaluate-expression ")
    time.sleep(0.5)
    session.write(b"6*7\n")
    session.expect(b'1^done,value="42"\n(vorn) \n')

    # The body of a definition is read from the same input, past the
    # command that asks for it.
    session.write(b'2-interpreter-exec console "define hello"\n'
                  b'echo hi\\n\nend\n'
                  b"3-interpreter-exec console hello\n")
    session.expect(b"2^done\n(vorn) \n")
    session.expect(b'~"hi\\n"\n3^done\n(vorn) \n')

    # The command after a run waits for the stop, and sees it.
    program = os.path.join(programs, "mi-vars").encode()
    session.write(b"4-file-exec-and-symbols " + program + b"\n"
                  b"5-break-insert scale\n6-exec-run\n"
                  b"7-data-evaluate-expression v\n")
    session.expect(b"4^done\n")
    session.expect(b"5^done,bkpt=")
    session.expect(b"6^running\n")
    before = session.expect(b'7^done,value="1"\n(vorn) \n')
    if b'*stopped,reason="breakpoint-hit"' not in before:
        raise AssertionError(f"reply before the stop: {before!r}")

    # A last line without a newline is still a command.
    session.write(b"8-data-evaluate-expression 1+1")
    session.proc.stdin.close()
    session.expect(b'8^done,value="2"\n')
    session.proc.wait(timeout=LIMIT)


def main():
    rocvorn = os.path.abspath(sys.argv[1])
    programs = os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="vorn-mi-input-") as tmp:
        session = Session(rocvorn, tmp)
        try:
            run(session, programs)
        except (AssertionError, subprocess.TimeoutExpired) as e:
            sys.exit(f"FAIL: {e}")
        finally:
            session.kill()
    print("ok")


if __name__ == "__main__":
    main()
