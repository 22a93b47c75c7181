#!/usr/bin/env python3
"""The full-screen interface on a real terminal emulator, read back as the
rendered screen: windows, boxes and titles, focus, the command window,
resizes, and the terminal modes left behind.

  tui_test.py ROCVORN PROGRAMS_DIR [NAME-PART]

Each case is data: the debugger's arguments, the terminal size and a list
of steps.  A step sends keys, resizes the terminal, or waits until the
screen (or one line of it) shows a text; the runner fails a case at the
first step not met within the wait limit and shows the screen it saw.

The terminal is a tmux server of the test's own (its socket lies in the
case's temporary directory), which draws exactly what a user's terminal
would; the debugger runs in its pane under a small shell script that
records its exit status and the terminal modes it left behind."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# Generous: the suite runs in parallel with everything else.
LIMIT = float(os.environ.get("VORN_E2E_WAIT", "60"))


class Session:
    """rocvorn in a tmux pane of ROWS x COLS."""

    def __init__(self, rocvorn, args, rows, cols, tmp, term):
        self.tmp = tmp
        self.sock = os.path.join(tmp, "tmux.sock")
        self.status_file = os.path.join(tmp, "status")
        self.modes_file = os.path.join(tmp, "modes")
        script = os.path.join(tmp, "run.sh")
        env = ["HOME=" + tmp, "XDG_CONFIG_HOME=" + tmp + "/.config",
               "PATH=" + os.environ.get("PATH", "/usr/bin:/bin"),
               "LC_ALL=C.UTF-8"]
        # The sanitizers' settings of a sanitized build's run go through.
        if "ASAN_OPTIONS" in os.environ:
            env.append("ASAN_OPTIONS=" + os.environ["ASAN_OPTIONS"])
        with open(script, "w") as f:
            f.write("cd %s || exit 1\n" % shlex.quote(tmp))
            f.write("ulimit -c 0\n")
            f.write("env -i %s TERM=%s %s %s\n" % (
                " ".join(shlex.quote(e) for e in env),
                shlex.quote(term) if term else '"$TERM"',
                shlex.quote(rocvorn), " ".join(shlex.quote(a) for a in args)))
            f.write("echo $? > %s\n" % shlex.quote(self.status_file))
            f.write("stty -a > %s\n" % shlex.quote(self.modes_file))
        self.pane_pid = None
        self.tmux("new-session", "-d", "-x", str(cols), "-y", str(rows),
                  "sh " + shlex.quote(script), ";",
                  "set-option", "-g", "remain-on-exit", "on")
        self.pane_pid = int(self.tmux("display", "-p", "#{pane_pid}"))

    def tmux(self, *args):
        result = subprocess.run(
            ["tmux", "-u", "-S", self.sock, "-f", "/dev/null"] + list(args),
            stdin=subprocess.DEVNULL, capture_output=True, text=True,
            timeout=LIMIT, check=True)
        return result.stdout

    def lines(self):
        return [line.rstrip() for line in
                self.tmux("capture-pane", "-p").split("\n")]

    def text(self):
        return "\n".join(self.lines())

    def wait_for(self, check, what):
        deadline = time.monotonic() + LIMIT
        while not check():
            if time.monotonic() > deadline:
                raise AssertionError(f"did not see {what}")
            time.sleep(0.05)

    def settle(self):
        """Wait until the screen has not changed for a moment."""
        deadline = time.monotonic() + LIMIT
        last = self.text()
        while time.monotonic() < deadline:
            time.sleep(0.4)
            now = self.text()
            if now == last:
                return
            last = now

    def send(self, data):
        self.tmux("send-keys", "-l", data)

    def set_size(self, rows, cols):
        self.tmux("resize-window", "-x", str(cols), "-y", str(rows))

    def wait_exit(self):
        self.wait_for(lambda: os.path.exists(self.modes_file)
                      and os.path.getsize(self.modes_file) > 0,
                      "the end of rocvorn")
        with open(self.status_file) as f:
            return int(f.read())

    def modes(self):
        with open(self.modes_file) as f:
            return f.read().split()

    def kill(self):
        """End the pane's processes and the server; the processes of the
        pane form one group, led by the pane's shell."""
        if self.pane_pid is not None:
            try:
                os.killpg(self.pane_pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.tmux("kill-server")
        except (subprocess.SubprocessError, OSError):
            pass
        if self.pane_pid is not None:
            deadline = time.monotonic() + LIMIT
            while time.monotonic() < deadline:
                try:
                    os.killpg(self.pane_pid, 0)
                except ProcessLookupError:
                    return None
                time.sleep(0.05)
            return "a process of the case is still alive"
        return None


def line_matches(session, row, pattern):
    lines = session.lines()
    return row < len(lines) and re.search(pattern, lines[row]) is not None


def run_step(session, step):
    if "send" in step:
        session.send(step["send"])
    elif "resize" in step:
        session.set_size(*step["resize"])
    elif "screen" in step:
        pattern = step["screen"]
        session.wait_for(
            lambda: re.search(pattern, session.text(), re.M) is not None,
            f"screen matching {pattern!r}")
    elif "line" in step:
        row, pattern = step["line"]
        session.wait_for(lambda: line_matches(session, row, pattern),
                         f"line {row} matching {pattern!r}")
    elif "absent" in step:
        # On a loaded machine the screen can sit still for a moment before
        # the debugger redraws it: what must go is given the wait limit.
        session.settle()
        pattern = step["absent"]
        try:
            session.wait_for(lambda: re.search(pattern, session.text(), re.M) is None,
                             f"a screen without {pattern!r}")
        except AssertionError:
            raise AssertionError(f"screen shows {pattern!r}") from None
    elif "settle" in step:
        # For a screen too small to show what a command did: the command
        # is taken as done once the screen stays still.
        session.settle()
    elif "exit" in step:
        status = session.wait_exit()
        if status != step["exit"]:
            raise AssertionError(f"exit status {status}")
    elif "cooked" in step:
        # The modes a shell needs back once the debugger has ended.
        modes = session.modes()
        for mode in ("icanon", "echo", "isig", "icrnl", "opost"):
            if mode not in modes:
                raise AssertionError(f"terminal left without {mode}")
    else:
        raise AssertionError(f"bad step {step}")


# Side by side, the source window gets a third of an 80-column screen, far
# less than its title (the source file's full name) needs, wherever the
# checkout lies.
SIDE_BY_SIDE = "tui new-layout sbs {-horizontal src 1 asm 2} 2 status 0 cmd 1\r"

# Line 5 holds control characters, line 6 bytes that are not UTF-8 (a
# lone continuation byte, 0xff and a sequence cut short).
ODD_SOURCE = (b"int\nmain (void)\n{\n"
              b"\tint a = 1;\t/* tab */\n"
              b"\tint b = 2; /* \x01\x02\x7f */\n"
              b"\tint c = 3; /* \x80 \xff \xe2\x82 */\n"
              b"\treturn a + b + c - 6;\n}\n")

# Writes, then waits for a line while it owns the terminal, so that the
# resizes of the test reach it and not the debugger, then writes again.
CHATTY_SOURCE = (b"#include <stdio.h>\n"
                 b"int\nmain (void)\n{\n"
                 b"  char line[16];\n"
                 b"  for (int i = 0; i < 2000; i++)\n"
                 b"    printf (\"line %d of the output\\n\", i);\n"
                 b"  printf (\"waiting\\n\");\n"
                 b"  fflush (stdout);\n"
                 b"  fgets (line, sizeof line, stdin);\n"
                 b"  for (int i = 0; i < 2000; i++)\n"
                 b"    printf (\"line %d of the output\\n\", i);\n"
                 b"  return 0;\n}\n")


# The end of a session with a live program: it is killed, the debugger
# quits and the terminal is left in cooked mode.
KILL_AND_QUIT = [
    {"send": "kill\r"},
    {"screen": r"\(y or n\)$"},
    {"send": "y\r"},
    {"send": "quit\r"},
    {"exit": 0},
    {"cooked": True},
]

CASES = [
    {
        "name": "windows of a split layout, focus and its cycling",
        "args": ["-nx", "-q", "@PROGRAMS@/mi-vars"],
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "break scale\r"},
            {"screen": r"^Breakpoint 1 at"},
            {"send": "run\r"},
            {"screen": r"^Breakpoint 1, scale"},
            {"send": "layout split\r"},
            {"line": [2, r"^│B\+>\s+29\s+int r = v \* by;\s+│$"]},
            {"send": "info win\r"},
            {"screen": r"^Name\s+Lines Columns Focus\n"
                       r"src\s+8\s+80 \(has focus\)\n"
                       r"asm\s+8\s+80\n"
                       r"status\s+1\s+80\n"
                       r"cmd\s+8\s+80\n"},
            {"send": "focus next\r"},
            {"screen": r"^Focus set to asm window\.$"},
            {"send": "focus next\r"},
            {"screen": r"^Focus set to cmd window\.$"},
            {"send": "focus next\r"},
            {"screen": r"^Focus set to src window\.$"},
            {"send": "focus prev\r"},
            {"screen": r"^Focus set to cmd window\.$"},
            # The status line cannot hold the focus, so cycling never
            # has to start from it.
            {"send": "focus status\r"},
            {"screen": r"^Window \"status\" cannot be focused$"},
            {"send": "focus next\r"},
            {"screen": r"^Focus set to src window\.$"},
            {"send": "tui new-layout st status 0 cmd 1\r"},
            {"send": "layout st\r"},
            {"send": "info win\r"},
            {"screen": r"^status\s+1\s+80\ncmd\s+23\s+80 \(has focus\)$"},
            {"send": "focus next\r"},
            {"screen": r"^Focus set to cmd window\.\n\(vorn\)$"},
            *KILL_AND_QUIT,
        ],
    },
    {
        "name": "a long title is shortened to its tail inside the border",
        "args": ["-nx", "-q", "@PROGRAMS@/mi-vars"],
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "list main\r"},
            {"send": SIDE_BY_SIDE},
            {"send": "layout sbs\r"},
            {"send": "info win\r"},
            {"screen": r"^src\s+\d+\s+27 \(has focus\)$"},
            # 27 columns leave 23 for the title: "..." and its last 20.
            {"line": [0, r"^┌─\.\.\./programs/mi-vars\.cc─┌"]},
            {"send": "tui disable\r"},
            {"send": "quit\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
    {
        "name": "a resize lays the windows out again",
        "args": ["-nx", "-q", "@PROGRAMS@/mi-vars"],
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "list main\r"},
            {"send": "tui enable\r"},
            {"send": "info win\r"},
            {"screen": r"^src\s+15\s+80 \(has focus\)$"},
            {"resize": [40, 100]},
            {"line": [0, r"^┌─.*─┐$"]},
            {"send": "info win\r"},
            {"screen": r"^src\s+26\s+100 \(has focus\)$"},
            # Too small for the command window's share: it keeps its
            # three lines and the source window gives way.
            {"resize": [10, 30]},
            {"line": [0, r"^┌─\.\.\..*mi-vars\.cc─┐$"]},
            {"line": [5, r"^└─{28}┘$"]},
            {"line": [6, r"^In:\s+L\?\?$"]},
            {"line": [7, r"^\(vorn\)$"]},
            {"send": "quit\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
    {
        "name": "border kinds draw the boxes with their characters",
        "args": ["-nx", "-q", "@PROGRAMS@/mi-vars"],
        "rows": 12,
        "cols": 40,
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "list main\r"},
            {"send": "tui enable\r"},
            {"send": "set tui border-kind ascii\r"},
            {"line": [0, r"^\+-\S*mi-vars\.cc-+\+$"]},
            {"line": [1, r"^\|\s+40\s+numbers\[1\] = 20;\s+\|$"]},
            {"line": [6, r"^\+-{38}\+$"]},
            {"send": "set tui border-kind space\r"},
            {"line": [0, r"^  \S*mi-vars\.cc$"]},
            {"line": [1, r"^\s+40\s+numbers\[1\] = 20;$"]},
            {"line": [6, r"^$"]},
            {"send": "quit\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
    {
        "name": "a program that crashes under the interface, then leaving it",
        "args": ["-nx", "-q", "@PROGRAMS@/core-crash"],
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "tui enable\r"},
            {"send": "run\r"},
            {"line": [2, r"^│  >\s+22\s+return \*p;\s+│$"]},
            {"screen": r"In: crash_here\s+L22\s+PC: 0x[0-9a-f]+$"},
            {"screen": r"^Program received signal SIGSEGV, Segmentation fault\.$"},
            # Back in line mode the terminal shows what it showed before
            # the interface, without a trace of the boxes.
            {"send": "tui disable\r"},
            {"screen": r"^\(vorn\) tui enable\n\(vorn\)$"},
            {"absent": r"[┌└│]"},
            {"send": "echo back in line mode\\n\r"},
            {"screen": r"^back in line mode$"},
            {"send": "quit\r"},
            {"screen": r"\(y or n\)$"},
            {"send": "y\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
    {
        "name": "keys: C-x a, SingleKey stepping, C-x 2 and C-x o",
        "args": ["-nx", "-q", "@PROGRAMS@/mi-vars"],
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "break main\r"},
            {"send": "run\r"},
            {"screen": r"^Breakpoint 1, main \(\) at "},
            {"send": "\x18a"},
            {"screen": r"^│B\+>\s+36\s+struct point p = \{ 1, 2 \};\s+│$"},
            {"send": "\x18s"},
            {"screen": r"\(SingleKey\) In: main\s+L36\s+PC: 0x[0-9a-f]+$"},
            {"send": "n"},
            {"screen": r"^│  >\s+37\s+struct point \*pp = &p;\s+│$"},
            {"screen": r"\(SingleKey\) In: main\s+L37\s+PC: 0x[0-9a-f]+$"},
            {"send": "q"},
            {"screen": r"In: main\s+L37\s+PC: 0x[0-9a-f]+$"},
            {"absent": r"SingleKey"},
            {"send": "\x182"},
            {"send": "info win\r"},
            {"screen": r"^asm\s+15\s+80 \(has focus\)$"},
            {"send": "\x18o"},
            {"send": "info win\r"},
            {"screen": r"^cmd\s+8\s+80 \(has focus\)$"},
            {"send": "\x18a"},
            {"screen": r"^\(vorn\) run$"},
            *KILL_AND_QUIT,
        ],
    },
    {
        # Windows squeezed below their borders hold no text, but keep their
        # place for when the terminal grows again.
        "name": "terminals of one cell, 10x5 and 500x200 in every layout",
        "args": ["-nx", "-q", "@PROGRAMS@/mi-vars"],
        "steps": [
            {"screen": r"^\(vorn\)$"},
            # A page of one line would stop each command's output.
            {"send": "set pagination off\r"},
            {"send": "break scale\r"},
            {"send": "run\r"},
            {"screen": r"^Breakpoint 1, scale"},
            {"send": "layout split\r"},
            {"line": [2, r"^│B\+>\s+29\s+int r = v \* by;\s+│$"]},
            {"resize": [5, 10]},
            {"send": "layout asm\r"},
            {"send": "layout regs\r"},
            {"settle": True},
            {"resize": [1, 1]},
            {"send": "layout src\r"},
            {"send": "layout regs\r"},
            {"send": "next\r"},
            {"send": "layout split\r"},
            {"resize": [5, 10]},
            {"send": "next\r"},
            {"resize": [200, 500]},
            {"line": [131, r"^└─{498}┘$"]},
            {"send": "info win\r"},
            {"screen": r"^src\s+67\s+500 \(has focus\)\n"
                       r"asm\s+66\s+500\n"
                       r"status\s+1\s+500\n"
                       r"cmd\s+67\s+500\n"},
            {"resize": [24, 80]},
            {"send": "layout src\r"},
            {"screen": r"^│  >\s+31\s+}\s+│$"},
            {"screen": r"In: scale\s+L31\s+PC: 0x[0-9a-f]+$"},
            *KILL_AND_QUIT,
        ],
    },
    {
        # Tabs expand to the tab width, control characters show as ^X, and
        # bytes that are not UTF-8 take their place without shifting the
        # border.
        "name": "a source with tabs, control characters and invalid UTF-8",
        "args": ["-nx", "-q", "@TMP@/odd"],
        "build": {"odd": ODD_SOURCE},
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "break main\r"},
            {"send": "run\r"},
            {"screen": r"^Breakpoint 1, main \(\) at "},
            {"send": "tui enable\r"},
            {"line": [4, r"^│B\+>\s+4 {10}int a = 1; {6}/\* tab \*/\s+│$"]},
            {"line": [5, r"^│\s+5 {10}int b = 2; /\* \^A\^B\^\? \*/\s+│$"]},
            {"line": [6, r"^│\s+6 {10}int c = 3; /\* ~@ ~\?\s+\*/\s+│$"]},
            {"line": [6, r"^│.{78}│$"]},
            {"line": [7, r"^│\s+7 {10}return a \+ b \+ c - 6;\s+│$"]},
            {"send": "set tui tab-width 2\r"},
            {"line": [4, r"^│B\+>\s+4 {4}int a = 1;  /\* tab \*/\s+│$"]},
            *KILL_AND_QUIT,
        ],
    },
    {
        "name": "resizes while the program owns the terminal and writes",
        "args": ["-nx", "-q", "@TMP@/chatty"],
        "build": {"chatty": CHATTY_SOURCE},
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "list main\r"},
            {"send": "tui enable\r"},
            {"send": "run\r"},
            {"screen": r"^waiting$"},
            {"resize": [12, 50]},
            {"resize": [1, 1]},
            {"resize": [40, 120]},
            {"resize": [5, 10]},
            {"resize": [24, 80]},
            # The program takes the first line; the debugger reads the
            # second once the program has ended.
            {"send": "\r"},
            {"send": "echo ended\\n\r"},
            {"screen": r"^ended$"},
            # The program wrote over the windows behind the interface's
            # back; a refresh draws what the interface holds.
            {"send": "refresh\r"},
            {"absent": r"line \d+ of the output"},
            {"send": "info win\r"},
            {"screen": r"^src\s+15\s+80 \(has focus\)\n"
                       r"status\s+1\s+80\ncmd\s+8\s+80\n\(vorn\)$"},
            {"line": [0, r"^┌─.*chatty\.c─+┐$"]},
            {"send": "quit\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
    {
        "name": "an unknown terminal type refuses the interface",
        "args": ["-nx", "-q"],
        "term": "no-such-terminal",
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "tui enable\r"},
            {"screen": r"^Cannot enable the TUI: error opening terminal "
                       r"\[TERM=no-such-terminal\]$"},
            {"send": "layout src\r"},
            {"send": "echo still here\\n\r"},
            {"screen": r"^still here$"},
            {"send": "quit\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
    {
        "name": "a terminal without cursor movement refuses the interface",
        "args": ["-nx", "-q"],
        "term": "dumb",
        "steps": [
            {"screen": r"^\(vorn\)$"},
            {"send": "tui enable\r"},
            {"screen": r"^Cannot enable the TUI: terminal doesn't support "
                       r"cursor addressing \[TERM=dumb\]$"},
            {"send": "echo still here\\n\r"},
            {"screen": r"^still here$"},
            {"send": "quit\r"},
            {"exit": 0},
            {"cooked": True},
        ],
    },
]


def build_program(tmp, name, source):
    """Compile SOURCE (bytes) as the user would, into TMP/NAME."""
    path = os.path.join(tmp, name + ".c")
    with open(path, "wb") as f:
        f.write(source)
    subprocess.run(["gcc", "-g", "-o", os.path.join(tmp, name), path],
                   stdin=subprocess.DEVNULL, capture_output=True,
                   timeout=LIMIT, check=True)


def run_case(case, rocvorn, programs):
    tmp = tempfile.mkdtemp(prefix="vorn-tui-")
    args = [a.replace("@PROGRAMS@", programs).replace("@TMP@", tmp)
            for a in case["args"]]
    session = None
    problem = None
    try:
        for name, source in case.get("build", {}).items():
            build_program(tmp, name, source)
        session = Session(rocvorn, args, case.get("rows", 24),
                          case.get("cols", 80), tmp, case.get("term"))
        for step in case["steps"]:
            run_step(session, step)
    except (AssertionError, subprocess.SubprocessError) as e:
        screen = ""
        try:
            screen = session.text() if session else ""
        except (subprocess.SubprocessError, OSError):
            pass
        problem = f"{e}\n--- screen ---\n{screen}\n--------------"
    finally:
        if session is not None:
            left = session.kill()
            if left and problem is None:
                problem = left
        shutil.rmtree(tmp, ignore_errors=True)
    return problem


def main():
    if shutil.which("tmux") is None:
        print("tmux is not installed (scripts/install-deps.sh adds it)")
        sys.exit(77)
    rocvorn = os.path.abspath(sys.argv[1])
    programs = os.path.abspath(sys.argv[2])
    only = sys.argv[3] if len(sys.argv) > 3 else None
    passed = failed = 0
    for case in CASES:
        if only is not None and only not in case["name"]:
            continue
        problem = run_case(case, rocvorn, programs)
        if problem is None:
            passed += 1
            print(f"ok: {case['name']}")
        else:
            failed += 1
            print(f"FAIL: {case['name']}\n{problem}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
