#!/usr/bin/env python3
"""A machine-interface console made with "new-ui mi TTY" beside the
command line: it announces the inferiors, answers its commands with
records, and a setting changed on the command line reaches it as a
notification.

  new_ui_mi_test.py ROCVORN"""

import os
import pty
import resource
import select
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from new_ui_test import LIMIT, expect  # noqa: E402


def main():
    rocvorn = os.path.abspath(sys.argv[1])
    second_master, second_slave = pty.openpty()
    second_name = os.ttyname(second_slave)
    with tempfile.TemporaryDirectory(prefix="vorn-newui-mi-") as tmp:
        env = {"HOME": tmp, "XDG_CONFIG_HOME": tmp + "/.config",
               "TERM": "dumb", "PATH": os.environ.get("PATH", "/usr/bin")}
        # The sanitizers' settings of a sanitized build's run go through.
        if "ASAN_OPTIONS" in os.environ:
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"]
        pid, first = pty.fork()
        if pid == 0:
            os.chdir(tmp)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
            os.execve(rocvorn, [rocvorn, "-nx", "-q"], env)
        try:
            one, two = [b""], [b""]
            expect(first, b"(vorn) ", one)
            os.write(first, f"new-ui mi {second_name}\r".encode())
            expect(first, b"New UI allocated\r\n(vorn) ", one)
            expect(second_master,
                   b'=thread-group-added,id="i1"\r\n(vorn) \r\n', two)

            os.write(second_master, b"4-data-evaluate-expression 2*21\r")
            expect(second_master, b'4^done,value="42"\r\n(vorn) \r\n', two)

            os.write(second_master, b"-nosuch\r")
            expect(second_master,
                   b'^error,msg="Undefined MI command: nosuch",'
                   b'code="undefined-command"\r\n(vorn) \r\n', two)

            # A setting changed on the command line is announced to the
            # front end; the command line itself shows no record.
            os.write(first, b"set confirm off\r")
            expect(first, b"(vorn) ", one)
            expect(second_master,
                   b'=cmd-param-changed,param="confirm",value="off"\r\n',
                   two)
            if b"cmd-param-changed" in one[0]:
                sys.exit("a notification reached the command line")

            os.write(first, b"quit\r")
            deadline = time.monotonic() + LIMIT
            while True:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    break
                if time.monotonic() > deadline:
                    sys.exit("rocvorn did not end after quit")
                for fd in (first, second_master):
                    if select.select([fd], [], [], 0.05)[0]:
                        try:
                            os.read(fd, 4096)
                        except OSError:
                            time.sleep(0.01)
            if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
                sys.exit(f"bad exit status {status}")
        finally:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
    print("ok")


if __name__ == "__main__":
    main()
