#!/usr/bin/env python3
"""A second console made with "new-ui console TTY": its own prompt and
commands, errors shown where the command was typed, and the main console
still in charge of quitting.

  new_ui_test.py ROCVORN"""

import os
import pty
import resource
import select
import signal
import sys
import tempfile
import time

# Generous: the suite runs in parallel with everything else.
LIMIT = float(os.environ.get("VORN_E2E_WAIT", "60"))


def expect(fd, text, buf):
    """Wait for TEXT on FD; BUF holds what was read and not yet matched."""
    deadline = time.monotonic() + LIMIT
    while text not in buf[0]:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            sys.exit(f"did not see {text!r}; got {buf[0]!r}")
        data = os.read(fd, 4096)
        if not data:
            sys.exit(f"end of output before {text!r}; got {buf[0]!r}")
        buf[0] += data
    buf[0] = buf[0][buf[0].index(text) + len(text):]


def main():
    rocvorn = os.path.abspath(sys.argv[1])
    second_master, second_slave = pty.openpty()
    second_name = os.ttyname(second_slave)
    with tempfile.TemporaryDirectory(prefix="vorn-newui-") as tmp:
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
            os.write(first, f"new-ui console {second_name}\r".encode())
            expect(first, b"New UI allocated\r\n(vorn) ", one)
            expect(second_master, b"(vorn) ", two)

            os.write(second_master, b"echo on two\\n\r")
            expect(second_master, b"on two\r\n(vorn) ", two)

            # An error goes to the console where the command was typed.
            os.write(second_master, b"nosuch\r")
            expect(second_master,
                   b'Undefined command: "nosuch".  Try "help".\r\n(vorn) ', two)

            os.write(first, b"echo on one\\n\r")
            expect(first, b"on one\r\n(vorn) ", one)
            if b"nosuch" in one[0]:
                sys.exit("the second console's error reached the first")

            os.write(first, b"quit\r")
            deadline = time.monotonic() + LIMIT
            while True:
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    break
                if time.monotonic() > deadline:
                    sys.exit("rocvorn did not end after quit")
                # Keep the terminal drained, so the debugger never blocks.
                if select.select([first], [], [], 0.05)[0]:
                    try:
                        os.read(first, 4096)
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
