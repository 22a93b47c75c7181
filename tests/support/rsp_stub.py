#!/usr/bin/env python3
"""A small remote-protocol stub for the tests of the debugger's remote
target.  It runs one x86-64 Linux program under ptrace and serves it over
standard input and output, TCP, UDP or a pseudo-terminal.  It can be told
to drop, delay, duplicate or corrupt its replies, or to stop answering.

Usage:
  rsp_stub.py [options] PROGRAM [ARGS...]

Transports (one):
  --stdio                 packets on standard input/output (the default)
  --tcp-script FILE       listen on a free loopback TCP port, write
                          "target remote localhost:PORT" (or extended-remote
                          with --extended) into FILE, and go to the
                          background once listening
  --udp-script FILE       the same for UDP ("udp:localhost:PORT")
  --pty-script FILE       the same on a pseudo-terminal (its device path)

Faults (N counts the stub's replies from 1):
  --drop N                do not send reply N
  --corrupt N             send reply N with a wrong checksum
  --duplicate N           send reply N twice
  --garbage N             send junk bytes before reply N
  --delay SECONDS         wait this long before every reply
  --silent-after N        answer nothing after reply N
  --close-after N         close the connection after reply N
  --cut N                 send half of reply N, then close the connection
  "monitor next FAULT"    the same for the reply after this command's own
                          (FAULT is one of the option names above)
  "monitor stop FAULT"    the same for the next stop reply
  --fail-trace-buffer     answer every read of the trace buffer (qTBuffer)
                          with an error
Features:
  --no-ack-mode           do not offer QStartNoAckMode
  --no-vcont              do not know vCont
  --no-z0                 do not know Z0 (memory breakpoints are used)
  --no-x                  do not know X (M is used)
  --no-multiprocess       do not offer the multiprocess extensions
  --packet-size HEX       the PacketSize to announce
  --stray-notification    send a Stop notification before the reply to the
                          first resumption, whatever the mode
  --conditions FILE       offer ConditionalBreakpoints and write each
                          distinct condition list of a Z0 to FILE, one a
                          line (the debugger still checks each stop)
  --extended              the script says "target extended-remote"
  --reconnect             with --tcp-script: when the debugger goes away,
                          keep the program (and a trace run that was to
                          outlive it) for one more debugger to connect
  --traceframe-info       also list in each trace frame's description
                          (qXfer:traceframe-info) the trace state variables
                          defined when it was recorded, whose values qTV
                          then gives
  --no-traceframe-info    do not describe trace frames at all
  --timeout SECONDS       give up and kill everything after this long
File-I/O:
  --fileio-script FILE    before the first continue, send the File-I/O
                          requests of FILE, one a line, and wait for each
                          reply; in a line, @S(text) is a string written to
                          the program's stack as "address/length",
                          @D(text) the same bytes without NUL as
                          "address,length", @B a buffer of 256 bytes and @R
                          the result of the last reply
  --fileio-log FILE       append "request -> reply" for each request, and
                          the bytes a read left in @B
Settings:
  --packet-log FILE       append each packet received that starts with one
                          of the --log-prefixes (comma-separated), one a
                          line, with 16-digit addresses written as ADDR
  --log-prefixes LIST
The stub takes the environment, working directory and start-up packets,
and starts its program again for vRun with what they said.

Branch tracing: Qbtrace:bts makes the stub single-step the selected
thread whenever it runs, keeping the blocks of straight-line code it
went through for qXfer:btrace reads.

Tracing: the stub takes tracepoint definitions (QTDP), and while a run is
on (QTStart to QTStop) records a trace frame at each hit without stopping:
the registers and the stack around the stack pointer.  QTFrame selects a
frame, whose registers and memory then answer g, p and m.
"""

import argparse
import binascii
import ctypes
import ctypes.util
import errno
import os
import pty
import re
import select
import signal
import socket
import struct
import sys
import time
import tty
import zlib

# The faults a reply can be given, as their options name them.
FAULTS = ("drop", "corrupt", "duplicate", "garbage", "silent-after",
          "close-after", "cut")

libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
libc.ptrace.restype = ctypes.c_long
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p,
                        ctypes.c_void_p]

PTRACE_TRACEME = 0
PTRACE_CONT = 7
PTRACE_KILL = 8
PTRACE_SINGLESTEP = 9
PTRACE_GETREGS = 12
PTRACE_SETREGS = 13
PTRACE_GETFPREGS = 14
PTRACE_SETFPREGS = 15
PTRACE_DETACH = 17
PTRACE_PEEKUSER = 3
PTRACE_POKEUSER = 6
PTRACE_SETOPTIONS = 0x4200
PTRACE_GETEVENTMSG = 0x4201
PTRACE_O_TRACECLONE = 8
PTRACE_EVENT_CLONE = 3
WALL = 0x40000000

# struct user_regs_struct, in order.
USER_REGS = ["r15", "r14", "r13", "r12", "rbp", "rbx", "r11", "r10", "r9",
             "r8", "rax", "rcx", "rdx", "rsi", "rdi", "orig_rax", "rip",
             "cs", "eflags", "rsp", "ss", "fs_base", "gs_base", "ds", "es",
             "fs", "gs"]

# The registers of the "g" packet, as the description below numbers them:
# (name, size, source) with source "u" user regs, "f" fp regs.
G_REGS = ([(n, 8) for n in ["rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp",
                            "rsp", "r8", "r9", "r10", "r11", "r12", "r13",
                            "r14", "r15", "rip"]]
          + [("eflags", 4), ("cs", 4), ("ss", 4), ("ds", 4), ("es", 4),
             ("fs", 4), ("gs", 4)]
          + [("st%d" % i, 10) for i in range(8)]
          + [(n, 4) for n in ["fctrl", "fstat", "ftag", "fiseg", "fioff",
                              "foseg", "fooff", "fop"]]
          + [("xmm%d" % i, 16) for i in range(16)]
          + [("mxcsr", 4), ("orig_rax", 8)])

REG_TYPES = {"rip": "code_ptr", "rbp": "data_ptr", "rsp": "data_ptr",
             "eflags": "int32"}


def target_xml():
    regs = []
    for num, (name, size) in enumerate(G_REGS):
        if name.startswith("st"):
            typ = "i387_ext"
        elif name.startswith("xmm"):
            typ = "vec128"
        else:
            typ = REG_TYPES.get(name, "int%d" % (size * 8))
        regs.append((num, name, size, typ))

    def feature(fname, names):
        out = ['<feature name="%s">' % fname]
        if fname.endswith(".sse"):
            out.append('<vector id="v4f" type="ieee_single" count="4"/>'
                       '<vector id="v2d" type="ieee_double" count="2"/>'
                       '<vector id="v16i8" type="int8" count="16"/>'
                       '<vector id="v8i16" type="int16" count="8"/>'
                       '<vector id="v4i32" type="int32" count="4"/>'
                       '<vector id="v2i64" type="int64" count="2"/>'
                       '<union id="vec128"><field name="v4_float" type="v4f"/>'
                       '<field name="v2_double" type="v2d"/>'
                       '<field name="v16_int8" type="v16i8"/>'
                       '<field name="v8_int16" type="v8i16"/>'
                       '<field name="v4_int32" type="v4i32"/>'
                       '<field name="v2_int64" type="v2i64"/>'
                       '<field name="uint128" type="uint128"/></union>')
        for num, name, size, typ in regs:
            if name in names:
                out.append('<reg name="%s" bitsize="%d" type="%s" regnum="%d"/>'
                           % (name, size * 8, typ, num))
        out.append("</feature>")
        return "\n".join(out)

    # One element a line, as saved trace files keep the description in
    # lines of bounded length.
    core = [r[0] for r in G_REGS[:40]]
    sse = ["xmm%d" % i for i in range(16)] + ["mxcsr"]
    return "\n".join(['<?xml version="1.0"?>',
                      '<!DOCTYPE target SYSTEM "vorn-target.dtd">',
                      '<target><architecture>i386:x86-64</architecture>',
                      '<osabi>GNU/Linux</osabi>',
                      feature("org.tolv.vorn.i386.core", core),
                      feature("org.tolv.vorn.i386.sse", sse),
                      feature("org.tolv.vorn.i386.linux", ["orig_rax"]),
                      "</target>"]) + "\n"


# Host signal numbers to the protocol's numbering, where they differ.
HOST_TO_PROTO = {signal.SIGBUS: 10, signal.SIGUSR1: 30, signal.SIGUSR2: 31,
                 signal.SIGCHLD: 20, signal.SIGCONT: 19, signal.SIGSTOP: 17,
                 signal.SIGTSTP: 18, signal.SIGURG: 16, signal.SIGIO: 23,
                 signal.SIGWINCH: 28, signal.SIGSYS: 12, signal.SIGPWR: 32}
PROTO_TO_HOST = {v: k for k, v in HOST_TO_PROTO.items()}


def proto_signal(sig):
    return HOST_TO_PROTO.get(sig, sig)


def host_signal(sig):
    return PROTO_TO_HOST.get(sig, sig)


def checksum(body, top=0xff):
    # The low half of an Adler-32 is 1 + the byte sum modulo 65521, which
    # is the exact sum of a block whose bytes, none above TOP, add up to
    # less than that; a big reply then costs a few C calls per block
    # instead of an interpreted addition per byte.
    step = 65520 // top
    m = memoryview(body)
    blocks = range(0, len(m), step)
    return (sum(zlib.adler32(m[i:i + step]) & 0xffff for i in blocks)
            - len(blocks)) & 0xff


def crc32_msb(data):
    """CRC-32, most significant bit first, all ones at the start and no
    inversion at the end, as qCRC asks."""
    crc = 0xffffffff
    for b in data:
        crc ^= b << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04c11db7) if crc & 0x80000000 else crc << 1
            crc &= 0xffffffff
    return crc


def escape(data):
    out = bytearray()
    for b in data:
        if b in (0x23, 0x24, 0x7d, 0x2a):
            out += bytes([0x7d, b ^ 0x20])
        else:
            out.append(b)
    return bytes(out)


def unescape(data):
    out = bytearray()
    i = 0
    while i < len(data):
        if data[i] == 0x7d and i + 1 < len(data):
            out.append(data[i + 1] ^ 0x20)
            i += 2
        else:
            out.append(data[i])
            i += 1
    return bytes(out)


class Inferior:
    """The program under ptrace."""

    def __init__(self, argv, env=None, cwd=None):
        pid = os.fork()
        if pid == 0:
            # The program's output must not mix with the packets.
            os.dup2(2, 1)
            if cwd:
                os.chdir(cwd)
            if libc.ptrace(PTRACE_TRACEME, 0, None, None) != 0:
                os._exit(126)
            try:
                os.execve(argv[0], argv,
                          env if env is not None else os.environ)
            finally:
                os._exit(127)
        self.pid = pid
        _, status = os.waitpid(pid, 0)
        if not os.WIFSTOPPED(status):
            raise SystemExit("the program did not start")
        libc.ptrace(PTRACE_SETOPTIONS, pid, None,
                    ctypes.c_void_p(PTRACE_O_TRACECLONE))
        self.exited = None
        self.breakpoints = {}
        self.watchpoints = {}
        self.last_stop = (5, "")
        # The threads in the order they came, the one whose registers the
        # register packets use, the ones running, the ones with a SIGSTOP
        # of ours still to come, and events kept for the next resume.
        self.threads = [pid]
        self.cur = pid
        self.running = set()
        self.stop_expected = set()
        self.pending = {}

    def regs(self):
        buf = ctypes.create_string_buffer(27 * 8)
        libc.ptrace(PTRACE_GETREGS, self.cur, None, buf)
        return dict(zip(USER_REGS, struct.unpack("<27Q", buf.raw)))

    def set_regs(self, regs):
        buf = ctypes.create_string_buffer(
            struct.pack("<27Q", *[regs[n] for n in USER_REGS]))
        libc.ptrace(PTRACE_SETREGS, self.cur, None, buf)

    def fpregs(self):
        buf = ctypes.create_string_buffer(512)
        libc.ptrace(PTRACE_GETFPREGS, self.cur, None, buf)
        return bytearray(buf.raw)

    def set_fpregs(self, raw):
        buf = ctypes.create_string_buffer(bytes(raw), 512)
        libc.ptrace(PTRACE_SETFPREGS, self.cur, None, buf)

    def g_bytes(self):
        u = self.regs()
        f = self.fpregs()
        out = bytearray()
        for name, size in G_REGS:
            out += self.reg_bytes(name, size, u, f)
        return bytes(out)

    @staticmethod
    def reg_bytes(name, size, u, f):
        if name in u:
            return struct.pack("<Q", u[name])[:size]
        if name.startswith("st"):
            i = int(name[2:])
            return bytes(f[32 + 16 * i:32 + 16 * i + 10])
        if name.startswith("xmm"):
            i = int(name[3:])
            return bytes(f[160 + 16 * i:176 + 16 * i])
        fp = {"fctrl": (0, 2), "fstat": (2, 2), "ftag": (4, 2),
              "fop": (6, 2), "fioff": (8, 4), "fiseg": (12, 2),
              "fooff": (16, 4), "foseg": (20, 2), "mxcsr": (24, 4)}
        off, n = fp[name]
        return bytes(f[off:off + n]).ljust(size, b"\0")

    def set_g_bytes(self, data):
        u = self.regs()
        f = self.fpregs()
        off = 0
        for name, size in G_REGS:
            self.store_reg(name, data[off:off + size], u, f)
            off += size
        self.set_regs(u)
        self.set_fpregs(f)

    def set_reg(self, num, data):
        u = self.regs()
        f = self.fpregs()
        name, size = G_REGS[num]
        self.store_reg(name, data[:size], u, f)
        self.set_regs(u)
        self.set_fpregs(f)

    @staticmethod
    def store_reg(name, data, u, f):
        if name in u:
            u[name] = int.from_bytes(data.ljust(8, b"\0"), "little")
        elif name.startswith("st"):
            i = int(name[2:])
            f[32 + 16 * i:32 + 16 * i + 10] = data
        elif name.startswith("xmm"):
            i = int(name[3:])
            f[160 + 16 * i:176 + 16 * i] = data
        else:
            fp = {"fctrl": (0, 2), "fstat": (2, 2), "ftag": (4, 2),
                  "fop": (6, 2), "fioff": (8, 4), "fiseg": (12, 2),
                  "fooff": (16, 4), "foseg": (20, 2), "mxcsr": (24, 4)}
            off, n = fp[name]
            f[off:off + n] = data[:n]

    def read_mem(self, addr, length):
        try:
            with open("/proc/%d/mem" % self.pid, "rb", buffering=0) as m:
                m.seek(addr)
                data = m.read(length)
        except OSError:
            return None
        # Hide our own breakpoint instructions.
        hidden = [(bp, orig) for bp, orig in self.breakpoints.items()
                  if addr <= bp < addr + len(data)]
        if not hidden:
            return data
        out = bytearray(data)
        for bp, orig in hidden:
            out[bp - addr] = orig
        return bytes(out)

    def write_mem(self, addr, data):
        try:
            with open("/proc/%d/mem" % self.pid, "r+b", buffering=0) as m:
                m.seek(addr)
                m.write(data)
            return True
        except OSError:
            return False

    def insert_bp(self, addr):
        if addr in self.breakpoints:
            return True
        orig = self.read_mem(addr, 1)
        if orig is None or not self.write_mem(addr, b"\xcc"):
            return False
        self.breakpoints[addr] = orig[0]
        return True

    def remove_bp(self, addr):
        orig = self.breakpoints.pop(addr, None)
        if orig is not None:
            self.write_mem(addr, bytes([orig]))
        return True

    def set_debugreg(self, num, value, tid=None):
        # offsetof (struct user, u_debugreg)
        return libc.ptrace(PTRACE_POKEUSER, tid or self.cur,
                           ctypes.c_void_p(848 + 8 * num),
                           ctypes.c_void_p(value)) == 0

    def get_debugreg(self, num):
        ctypes.set_errno(0)
        return libc.ptrace(PTRACE_PEEKUSER, self.cur,
                           ctypes.c_void_p(848 + 8 * num), None) & (2**64 - 1)

    def update_watchpoints(self):
        dr7 = 0
        for slot, (addr, length, kind) in enumerate(
                list(self.watchpoints.values())[:4]):
            self.set_debugreg(slot, addr)
            rw = {2: 1, 3: 3, 4: 3}[kind]
            ln = {1: 0, 2: 1, 4: 3, 8: 2}.get(length, 3)
            dr7 |= (1 << (slot * 2)) | (rw << (16 + slot * 4)) \
                | (ln << (18 + slot * 4))
        ok = True
        for tid in self.threads:
            for slot, (addr, _, _) in enumerate(
                    list(self.watchpoints.values())[:4]):
                self.set_debugreg(slot, addr, tid)
            ok = self.set_debugreg(7, dr7, tid) and ok
        return ok

    def pc_of(self, tid):
        saved, self.cur = self.cur, tid
        try:
            return self.regs()["rip"]
        finally:
            self.cur = saved

    def resume(self, actions):
        """Resume the threads of ACTIONS, (tid, step, signal) each.  An
        event that is already there comes back as (tid, status) and
        nothing is resumed; otherwise None."""
        for tid, _, _ in actions:
            if tid in self.pending:
                return tid, self.pending.pop(tid)
        self.lifted = None
        planned = []
        for tid, step, sig in actions:
            # Stepping off an inserted breakpoint needs the original
            # byte, with the other threads stopped.
            pc = self.pc_of(tid)
            if pc in self.breakpoints:
                self.write_mem(pc, bytes([self.breakpoints[pc]]))
                if step and len(actions) == 1:
                    self.lifted = pc
                else:
                    libc.ptrace(PTRACE_SINGLESTEP, tid, None,
                                ctypes.c_void_p(host_signal(sig)))
                    _, status = os.waitpid(tid, WALL)
                    self.write_mem(pc, b"\xcc")
                    if step or not os.WIFSTOPPED(status) or \
                            os.WSTOPSIG(status) != signal.SIGTRAP:
                        return tid, status
                    sig = 0
            planned.append((tid, step, sig))
        for tid, step, sig in planned:
            req = PTRACE_SINGLESTEP if step else PTRACE_CONT
            libc.ptrace(req, tid, None, ctypes.c_void_p(host_signal(sig)))
            self.running.add(tid)
        return None

    def add_thread(self, tid):
        if tid not in self.threads:
            self.threads.append(tid)
            self.update_watchpoints()

    def wait_event(self, poll):
        """The next event of a running thread, as (tid, status), with the
        other threads stopped; POLL is called while there is none."""
        while True:
            event = self.poll_event()
            if event is None:
                poll()
                continue
            self.stop_others(event[0])
            return event

    def poll_event(self):
        """An event of a running thread, as (tid, status), or None when
        there is none now.  Thread creation and thread exits are handled
        here."""
        while True:
            try:
                tid, status = os.waitpid(-1, os.WNOHANG | WALL)
            except ChildProcessError:
                return self.pid, 0
            if tid == 0:
                return None
            if os.WIFSTOPPED(status) and status >> 16 == PTRACE_EVENT_CLONE:
                msg = ctypes.c_ulong()
                libc.ptrace(PTRACE_GETEVENTMSG, tid, None,
                            ctypes.byref(msg))
                new = msg.value
                if new not in self.threads:
                    os.waitpid(new, WALL)
                    self.add_thread(new)
                libc.ptrace(PTRACE_CONT, new, None, None)
                self.running.add(new)
                libc.ptrace(PTRACE_CONT, tid, None, None)
                continue
            if tid not in self.threads:
                # A new thread's first stop came before its creator's
                # report.
                self.add_thread(tid)
                continue
            if not os.WIFSTOPPED(status):
                self.running.discard(tid)
                if tid != self.pid:
                    self.threads.remove(tid)
                    continue
                return tid, status
            if os.WSTOPSIG(status) == signal.SIGSTOP and \
                    tid in self.stop_expected:
                self.stop_expected.discard(tid)
                libc.ptrace(PTRACE_CONT, tid, None, None)
                continue
            self.running.discard(tid)
            return tid, status

    def stop_others(self, event_tid):
        for tid in list(self.running):
            libc.syscall(234, self.pid, tid, signal.SIGSTOP)
            _, status = os.waitpid(tid, WALL)
            if not os.WIFSTOPPED(status):
                if tid in self.threads and tid != self.pid:
                    self.threads.remove(tid)
                continue
            if os.WSTOPSIG(status) != signal.SIGSTOP:
                # Its own event: a breakpoint is hit again later, anything
                # else waits for the next resume.  Our SIGSTOP is still to
                # come.
                self.stop_expected.add(tid)
                saved, self.cur = self.cur, tid
                u = self.regs()
                if os.WSTOPSIG(status) == signal.SIGTRAP and \
                        u["rip"] - 1 in self.breakpoints:
                    u["rip"] -= 1
                    self.set_regs(u)
                else:
                    self.pending[tid] = status
                self.cur = saved
        self.running.clear()

    def after_stop(self):
        if getattr(self, "lifted", None) is not None:
            self.write_mem(self.lifted, b"\xcc")
            self.lifted = None

    def kill(self):
        if self.exited is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except OSError:
                pass
            # The leader is reported only after its other threads were
            # reaped; the wait is bounded all the same.
            deadline = time.time() + 5
            while time.time() < deadline:
                try:
                    tid, _ = os.waitpid(-1, os.WNOHANG | WALL)
                except ChildProcessError:
                    break
                if tid == self.pid:
                    break
                if tid == 0:
                    time.sleep(0.01)
            self.exited = ("X", 9)


class Stub:
    def __init__(self, opts, conn_in, conn_out, inferior, dgram=None):
        self.opts = opts
        self.fd_in = conn_in
        self.fd_out = conn_out
        self.dgram = dgram
        self.peer = None
        self.inf = inferior
        self.noack = False
        self.replies = 0
        self.pending = b""
        self.tid = inferior.pid
        self.files = {}
        self.closed = False
        self.stop_fault = None
        self.multiprocess = False
        self.heard = False
        self.last_frame = ()
        # The condition lists already written to --conditions, which
        # exists from the start.
        self.conds = set()
        if opts.conditions:
            open(opts.conditions, "ab").close()
        self.program = list(opts.program)
        self.env = dict(os.environ)
        self.cwd = None
        self.prefixes = [x.encode() for x in opts.log_prefixes.split(",")
                         if x]
        self.debugger_bps = set()
        self.cont_thread = None
        # Non-stop mode: the stop replies not yet acknowledged, oldest
        # first, whether the first went out as a notification, and the
        # threads asked to stop.
        self.btrace = {}
        self.non_stop = False
        self.ns_queue = []
        self.notif_inflight = False
        self.stop_requested = set()
        self.tracepoints = {}
        # What the debugger defined, as qTfP and qTfV give it back: the
        # packets of each tracepoint (its main one first) by number, and
        # the definition of each trace state variable.
        self.tp_defs = {}
        self.tsv_defs = []
        self.uploads = []
        self.tracing = False
        self.disconnected = 0
        self.trace_frames = []
        self.cur_frame = None
        self.tsvs = {}

    def ptid(self, tid=None):
        tid = tid or self.tid
        if self.multiprocess:
            return "p%x.%x" % (self.inf.pid, tid)
        return "%x" % tid

    @staticmethod
    def read_tid(text):
        """The thread of a thread id text; None for all threads."""
        if text.startswith(b"p"):
            text = text.split(b".")[1] if b"." in text else b"-1"
        return None if text in (b"-1", b"0", b"") else int(text, 16)

    # Transport.

    def read_bytes(self, timeout=None):
        if self.pending:
            data, self.pending = self.pending, b""
            return data
        r, _, _ = select.select([self.fd_in], [], [], timeout)
        if not r:
            return None
        if self.dgram is not None:
            data, self.peer = self.dgram.recvfrom(65536)
            return data
        try:
            data = os.read(self.fd_in, 65536)
        except OSError as e:
            # A pty master reads EIO while no one has its slave open: before
            # the debugger comes that is waiting, after it the end.
            if e.errno == errno.EIO and not self.heard:
                time.sleep(0.05)
                return None
            return b""
        self.heard = True
        return data

    def write_bytes(self, data):
        self.write_parts((data,))

    def write_parts(self, parts):
        """Write the buffers of PARTS as one stream (one datagram)."""
        if self.dgram is not None:
            if self.peer is not None:
                self.dgram.sendto(b"".join(parts), self.peer)
            return
        # Views, gathered by the kernel: a big reply is neither joined
        # nor copied again for each part that a write leaves.
        views = [memoryview(p) for p in parts if len(p)]
        while views:
            n = os.writev(self.fd_out, views)
            while views and n >= len(views[0]):
                n -= len(views.pop(0))
            if n:
                views[0] = views[0][n:]

    def read_packet(self, timeout=None):
        """The next packet body, b"\\x03" for an interrupt, or None."""
        buf = b""
        while True:
            chunk = self.read_bytes(timeout)
            if chunk is None:
                if buf:
                    self.pending = buf
                return None
            if chunk == b"":
                raise EOFError
            buf += chunk
            while buf:
                if buf[0:1] == b"-" and not self.noack:
                    # The debugger missed the last reply: send it again.
                    buf = buf[1:]
                    silent = (self.opts.silent_after
                              and self.replies >= self.opts.silent_after)
                    if self.last_frame and not silent:
                        self.write_parts(self.last_frame)
                    continue
                if buf[0:1] == b"\x03":
                    self.pending = buf[1:]
                    return b"\x03"
                if buf[0:1] != b"$":
                    buf = buf[1:]
                    continue
                end = buf.find(b"#")
                if end < 0 or len(buf) < end + 3:
                    break
                body = buf[1:end]
                csum = buf[end + 1:end + 3]
                self.pending = buf[end + 3:]
                if not self.noack:
                    if int(csum, 16) != checksum(body):
                        self.write_bytes(b"-")
                        buf = self.pending
                        self.pending = b""
                        continue
                    self.write_bytes(b"+")
                return unescape(body) if body.startswith(b"X") or \
                    body.startswith(b"vFile:pwrite") or \
                    body.startswith(b"qSearch:memory:") else body

    def send(self, body, hex_only=False):
        """Send reply BODY; HEX_ONLY says it holds hex digits alone."""
        if isinstance(body, str):
            body = body.encode("latin-1")
        self.replies += 1
        n = self.replies
        o = self.opts
        if self.stop_fault and re.match(rb"[TSWX][0-9a-f]{2}", body):
            setattr(o, self.stop_fault, n)
            self.stop_fault = None
        if o.silent_after and n > o.silent_after:
            return
        if o.delay:
            time.sleep(o.delay)
        csum = checksum(body, ord("f") if hex_only else 0xff)
        self.last_frame = (b"$", body, b"#%02x" % csum)
        if o.drop == n:
            return
        frame = self.last_frame
        if o.corrupt == n:
            frame = (b"$", body, b"#%02x" % ((csum + 1) & 0xff))
        if o.cut == n:
            whole = b"".join(frame)
            self.write_bytes(whole[:len(whole) // 2])
            self.closed = True
            return
        if o.garbage == n:
            self.write_bytes(b"junk!")
        self.write_parts(frame)
        if o.duplicate == n:
            self.write_parts(frame)
        if o.close_after and n >= o.close_after:
            self.closed = True

    def reconnect(self, fd):
        """Serve a new debugger on FD: the program and a trace run stay,
        the run only when the last debugger asked it to outlive it."""
        if not self.disconnected:
            self.stop_tracing()
        self.fd_in = self.fd_out = fd
        self.noack = False
        self.non_stop = False
        self.multiprocess = False
        self.pending = b""
        self.last_frame = ()
        self.cur_frame = None

    # Replies.

    def stop_reply(self):
        if self.inf.exited is not None:
            kind, value = self.inf.exited
            if self.multiprocess:
                return "%s%02x;process:%x" % (kind, value, self.inf.pid)
            return "%s%02x" % (kind, value)
        sig, extra = self.inf.last_stop
        u = self.inf.regs()
        regs = "06:%s;07:%s;10:%s;" % (
            struct.pack("<Q", u["rbp"]).hex(),
            struct.pack("<Q", u["rsp"]).hex(),
            struct.pack("<Q", u["rip"]).hex())
        return "T%02xthread:%s;%s%s" % (sig, self.ptid (), regs, extra)

    def wait_program(self):
        """Wait for the running program, serving interrupts."""
        # A single step ends at once, a continue may take long: the waits
        # between looks at the program grow from a fraction of a
        # millisecond to 20 ms.
        wait = [0.0002]

        def poll():
            pkt = self.read_packet(wait[0])
            wait[0] = min(wait[0] * 2, 0.02)
            if pkt == b"\x03":
                os.kill(self.inf.pid, signal.SIGINT)
        return self.record_status(*self.inf.wait_event(poll))

    def record_status(self, tid, status):
        inf = self.inf
        inf.after_stop()
        if tid in inf.threads:
            inf.cur = self.tid = tid
        if os.WIFEXITED(status):
            inf.exited = ("W", os.WEXITSTATUS(status))
        elif os.WIFSIGNALED(status):
            inf.exited = ("X", proto_signal(os.WTERMSIG(status)))
        else:
            sig = os.WSTOPSIG(status)
            extra = ""
            if sig == signal.SIGTRAP:
                u = inf.regs()
                dr6 = inf.get_debugreg(6)
                if dr6 & 0xf:
                    slot = (dr6 & 0xf).bit_length() - 1
                    addr = inf.get_debugreg(slot)
                    extra = "watch:%x;" % addr
                    inf.set_debugreg(6, 0)
                elif u["rip"] - 1 in inf.breakpoints:
                    u["rip"] -= 1
                    inf.set_regs(u)
                    extra = "swbreak:;"
            inf.last_stop = (proto_signal(sig), extra)
        return self.stop_reply()

    def resume(self, actions):
        """ACTIONS: (tid, step, signal) of each thread to resume."""
        if self.inf.exited is not None:
            return self.stop_reply()
        if self.opts.stray_notification:
            self.opts.stray_notification = False
            self.send_notification("Stop:" + self.stop_reply())
        stepping = any(step for _, step, _ in actions)
        if self.opts.fileio_script and not stepping:
            script, self.opts.fileio_script = self.opts.fileio_script, None
            self.run_fileio(script)
        while True:
            if len(actions) == 1 and actions[0][0] in self.btrace:
                return self.record_branches(*actions[0])
            event = self.inf.resume(actions)
            if event is not None:
                reply = self.record_status(*event)
            else:
                reply = self.wait_program()
            if stepping or not self.trace_hit():
                return reply
            actions = [(tid, False, 0) for tid in self.inf.threads]

    def record_branches(self, tid, step, sig):
        """Run a recorded thread one instruction at a time, keeping the
        blocks of straight-line code (first and last instruction), until
        it stops for a reason of its own."""
        inf = self.inf
        inf.cur = tid
        blocks = self.btrace[tid]
        is_open = False
        for _ in range(200000):
            pc = inf.regs()["rip"]
            if is_open:
                blocks[-1] = (blocks[-1][0], pc)
            else:
                blocks.append((pc, pc))
            event = inf.resume([(tid, True, sig)])
            sig = 0
            if event is None:
                event = (tid, os.waitpid(tid, WALL)[1])
            status = event[1]
            if not os.WIFSTOPPED(status) or \
                    os.WSTOPSIG(status) != signal.SIGTRAP:
                return self.record_status(*event)
            inf.after_stop()
            new_pc = inf.regs()["rip"]
            # Landing a little further on is the next instruction; any
            # other place was reached by a branch.
            is_open = pc < new_pc <= pc + 15
            if step or new_pc in inf.breakpoints:
                break
        inf.last_stop = (5, "" if step else "swbreak:;")
        return self.stop_reply()
        return self.stop_reply()

    def resume_all(self, step, sig):
        """A classic resumption: the continue thread steps or continues
        with the signal; when continuing, so do all the others."""
        first = self.cont_thread or self.tid
        actions = [(first, step, sig)]
        if not step:
            actions += [(tid, False, 0) for tid in self.inf.threads
                        if tid != first]
        return self.resume(actions)

    def trace_hit(self):
        """Record a trace frame when the program stopped at a tracepoint
        of the running trace that is not also a breakpoint."""
        inf = self.inf
        if not self.tracing or inf.exited is not None:
            return False
        if inf.last_stop != (5, "swbreak:;"):
            return False
        u = inf.regs()
        pc = u["rip"]
        if pc not in self.tracepoints or pc in self.debugger_bps:
            return False
        lo = u["rsp"] - 512
        self.trace_frames.append({"tp": self.tracepoints[pc],
                                  "g": inf.g_bytes(),
                                  "lo": lo,
                                  "mem": inf.read_mem(lo, 2560) or b"",
                                  "tvars": dict(self.tsvs)})
        return True

    def handle_trace(self, body):
        text = body.decode("latin-1")
        if text == "QTinit":
            self.tracepoints = {}
            self.tp_defs = {}
            self.tsv_defs = []
            self.tsvs = {}
            self.trace_frames = []
            self.cur_frame = None
            return "OK"
        if text.startswith("QTDP:-"):
            num, addr, action = text[6:].split(":", 2)
            action = action.rstrip("-")
            defs = self.tp_defs[int(num, 16)]
            # Only the first while-stepping action is marked.
            if action.startswith("S"):
                action = action[1:]
                kind = "S"
            else:
                kind = "S" if any(d[0] == "S" for d in defs) else "A"
            defs.append("%s%s:%s:%s" % (kind, num, addr, action))
            return "OK"
        if text.startswith("QTDP:"):
            fields = text[5:].split(":")
            self.tracepoints[int(fields[1], 16)] = int(fields[0], 16)
            self.tp_defs[int(fields[0], 16)] = ["T" + text[5:].rstrip("-")]
            return "OK"
        if text.startswith("QTDV:"):
            self.tsv_defs.append(text[5:])
            num, value = text[5:].split(":")[:2]
            self.tsvs[int(num, 16)] = int(value, 16)
            return "OK"
        if text.startswith("QTDisconnected:"):
            self.disconnected = int(text[15:], 16)
            return "OK"
        if text in ("qTfP", "qTfV"):
            self.uploads = ([d for n in sorted(self.tp_defs)
                             for d in self.tp_defs[n]]
                            if text == "qTfP" else list(self.tsv_defs))
        if text in ("qTfP", "qTsP", "qTfV", "qTsV"):
            return self.uploads.pop(0) if self.uploads else "l"
        if text.startswith("qTBuffer:"):
            if self.opts.fail_trace_buffer:
                return "E01"
            offset, length = [int(x, 16) for x in text[9:].split(",")]
            data = self.trace_buffer()
            if offset >= len(data):
                return "l"
            return data[offset:offset + length].hex()
        if text == "QTStart":
            for addr in self.tracepoints:
                self.inf.insert_bp(addr)
            self.tracing = True
            return "OK"
        if text == "QTStop":
            self.stop_tracing()
            return "OK"
        if text == "qTStatus":
            n = len(self.trace_frames)
            state = "T1;tnotrun:0" if self.tracing else "T0;tstop:0"
            return ("%s;tframes:%x;tcreated:%x;tfree:%x;tsize:%x;"
                    "circular:0;disconn:%x" % (state, n, n, 0x100000 - n,
                                                0x100000, self.disconnected))
        if text.startswith("QTFrame:"):
            arg = text[8:]
            if arg.startswith("tdp:"):
                want = int(arg[4:], 16)
                start = 0 if self.cur_frame is None else self.cur_frame + 1
                found = [i for i in range(start, len(self.trace_frames))
                         if self.trace_frames[i]["tp"] == want]
                num = found[0] if found else -1
            elif ":" in arg:
                num = -1
            else:
                num = int(arg, 16)
                if num >= len(self.trace_frames):
                    num = -1
            if num < 0:
                self.cur_frame = None
                return "F-1"
            self.cur_frame = num
            return "F%xT%x" % (num, self.trace_frames[num]["tp"])
        if text.startswith("qTP:"):
            num = int(text[4:].split(":")[0], 16)
            hits = sum(1 for f in self.trace_frames if f["tp"] == num)
            return "V%x:%x" % (hits, hits * 2560)
        if text.startswith("qTV:"):
            if not self.opts.traceframe_info:
                return ""
            tvars = (self.tsvs if self.cur_frame is None
                     else self.trace_frames[self.cur_frame]["tvars"])
            num = int(text[4:], 16)
            return "V%x" % tvars[num] if num in tvars else "U"
        # QTDPsrc, QTro, QTBuffer (settings), QTNotes.
        return "OK"

    def trace_buffer(self):
        """The frames as the target keeps them: each a tracepoint number
        and a size, then its register block and its memory block."""
        out = b""
        for f in self.trace_frames:
            blocks = (b"R" + f["g"] + b"M"
                      + struct.pack("<QH", f["lo"], len(f["mem"])) + f["mem"])
            out += struct.pack("<HI", f["tp"], len(blocks)) + blocks
        return out

    def traceframe_info(self):
        f = self.trace_frames[self.cur_frame]
        tvars = f["tvars"] if self.opts.traceframe_info else {}
        return (b'<traceframe-info><memory start="0x%x" length="0x%x"/>'
                % (f["lo"], len(f["mem"]))
                + b"".join(b'<tvar id="%d"/>' % n for n in tvars)
                + b"</traceframe-info>")

    def stop_tracing(self):
        if self.tracing:
            for addr in self.tracepoints:
                if addr not in self.debugger_bps:
                    self.inf.remove_bp(addr)
        self.tracing = False

    def frame_memory(self, addr, length):
        """Memory as the selected trace frame holds it, or None."""
        f = self.trace_frames[self.cur_frame]
        off = addr - f["lo"]
        if 0 <= off and off + length <= len(f["mem"]):
            return f["mem"][off:off + length]
        return None

    # File-I/O: the program's system calls carried out by the debugger.

    def fileio_request(self, line, scratch):
        """LINE with its placeholders replaced; SCRATCH is the next free
        address of the stack area the strings go to."""
        import re
        out = ""
        pos = 0
        for m in re.finditer(r"@([SD])\(((?:[^()\\]|\\.)*)\)|@B|@R", line):
            out += line[pos:m.start()]
            pos = m.end()
            tok = m.group(0)
            if tok == "@B":
                out += "%x" % self.fio_buffer
            elif tok == "@R":
                out += "%x" % self.fio_result
            else:
                text = m.group(2).encode().decode("unicode_escape")
                data = text.encode("latin-1")
                if m.group(1) == "S":
                    data += b"\0"
                self.inf.write_mem(scratch, data)
                sep = "/" if m.group(1) == "S" else ","
                out += "%x%s%x" % (scratch, sep, len(data))
                scratch += (len(data) + 15) & ~15
        return out + line[pos:], scratch

    def run_fileio(self, script):
        rsp = self.inf.regs()["rsp"]
        # Below the red zone, in the part of the stack that is mapped.
        self.fio_buffer = (rsp - 0x2000) & ~0xf
        self.fio_result = 0
        log = open(self.opts.fileio_log, "a") if self.opts.fileio_log \
            else None
        with open(script) as f:
            lines = [ln.rstrip("\n") for ln in f if ln.strip()]
        for line in lines:
            scratch = self.fio_buffer + 0x100
            request, _ = self.fileio_request(line, scratch)
            self.send(request)
            while True:
                body = self.read_packet()
                if body is None or body == b"\x03":
                    continue
                if body.startswith(b"F"):
                    break
                reply = self.handle(body)
                if reply is not None:
                    self.send(reply)
            reply = body.decode("latin-1")
            result = reply[1:].split(",")[0]
            self.fio_result = int(result, 16) if result else 0
            if log:
                log.write("%s -> %s\n" % (line, reply))
                if line.startswith("Fread,") and self.fio_result > 0:
                    data = self.inf.read_mem(self.fio_buffer,
                                             self.fio_result)
                    log.write("read: %r\n" % data)
                log.flush()
        if log:
            log.close()

    # Non-stop mode: threads run and stop one by one; each stop is
    # reported with a "Stop" notification and the rest on vStopped.

    def send_notification(self, body):
        body = body.encode("latin-1")
        self.write_bytes(b"%" + body + b"#" + b"%02x" % checksum(body))

    def queue_stop(self, reply):
        self.ns_queue.append(reply)
        if not self.notif_inflight:
            self.notif_inflight = True
            self.send_notification("Stop:" + reply)

    def thread_stop_reply(self, tid, status):
        """The stop reply of thread TID's event, leaving the register
        thread as the debugger chose it."""
        inf = self.inf
        saved = inf.cur
        if os.WIFSTOPPED(status) and tid in self.stop_requested and \
                os.WSTOPSIG(status) == signal.SIGSTOP:
            self.stop_requested.discard(tid)
            inf.cur = self.tid = tid
            inf.last_stop = (0, "")
            reply = self.stop_reply()
        else:
            reply = self.record_status(tid, status)
        if saved in inf.threads:
            inf.cur = saved
        return reply

    def poll_non_stop(self):
        while self.inf.exited is None:
            event = self.inf.poll_event()
            if event is None:
                return
            if self.trace_hit_of(*event):
                continue
            self.queue_stop(self.thread_stop_reply(*event))

    def trace_hit_of(self, tid, status):
        return False

    def handle_non_stop(self, body):
        inf = self.inf
        if body == b"vStopped":
            if self.ns_queue:
                self.ns_queue.pop(0)
            if self.ns_queue:
                return self.ns_queue[0]
            self.notif_inflight = False
            return "OK"
        if body == b"?":
            if inf.exited is not None:
                return self.stop_reply()
            self.ns_queue = []
            for tid in inf.threads:
                if tid not in inf.running:
                    saved = inf.cur
                    inf.cur = self.tid = tid
                    if tid != inf.pid:
                        inf.last_stop = (0, "")
                    self.ns_queue.append(self.stop_reply())
                    inf.cur = saved
            if not self.ns_queue:
                return "OK"
            self.notif_inflight = True
            return self.ns_queue[0]
        if body == b"vCtrlC":
            os.kill(inf.pid, signal.SIGINT)
            return "OK"
        if body.startswith(b"vCont;"):
            chosen = {}
            for action in body[6:].split(b";"):
                act, _, thread = action.partition(b":")
                tid = self.read_tid(thread)
                for t in inf.threads:
                    if t not in chosen and (tid is None or tid == t):
                        chosen[t] = act
            resume = []
            for t, act in chosen.items():
                if act == b"t":
                    if t in inf.running:
                        libc.syscall(234, inf.pid, t, signal.SIGSTOP)
                        self.stop_requested.add(t)
                elif t not in inf.running:
                    step = act[:1] in (b"s", b"S", b"r")
                    sig = int(act[1:3], 16) if act[:1] in (b"S", b"C") \
                        else 0
                    resume.append((t, step, sig))
            for action in resume:
                event = inf.resume([action])
                if event is not None:
                    self.queue_stop(self.thread_stop_reply(*event))
            return "OK"
        return None

    def handle_vcont(self, body):
        if body == b"vCont?":
            return "vCont;c;C;s;S;t"
        # Each thread takes the leftmost action that names it.
        chosen = {}
        for action in body[6:].split(b";"):
            act, _, thread = action.partition(b":")
            tid = self.read_tid(thread)
            step = act[:1] in (b"s", b"S", b"r")
            sig = int(act[1:3], 16) if act[:1] in (b"S", b"C") else 0
            for t in self.inf.threads:
                if t not in chosen and (tid is None or tid == t):
                    chosen[t] = (t, step, sig)
        return self.resume(list(chosen.values()))

    def handle_qxfer(self, body):
        parts = body.decode().split(":")
        obj, annex = parts[1], parts[3]
        offset, length = [int(x, 16) for x in parts[4].split(",")]
        if obj == "features" and annex == "target.xml":
            data = target_xml().encode()
        elif obj == "threads":
            data = self.thread_xml()
        elif obj == "btrace-conf":
            data = (b'<btrace-conf version="1.0"><bts size="0x10000"/>'
                    b'</btrace-conf>' if self.inf.cur in self.btrace
                    else b'<btrace-conf version="1.0"/>')
        elif obj == "btrace":
            blocks = self.btrace.get(self.inf.cur)
            if blocks is None or annex == "delta":
                return "E01"
            data = (b'<!DOCTYPE btrace SYSTEM "btrace.dtd">'
                    b'<btrace version="1.0">'
                    + b"".join(b'<block begin="0x%x" end="0x%x"/>' % blk
                               for blk in reversed(blocks))
                    + b"</btrace>")
        elif (obj == "traceframe-info" and not self.opts.no_traceframe_info
              and self.cur_frame is not None):
            data = self.traceframe_info()
        elif obj == "auxv":
            with open("/proc/%d/auxv" % self.inf.pid, "rb") as f:
                data = f.read()
        else:
            return "E00"
        chunk = data[offset:offset + length]
        more = offset + length < len(data)
        return (b"m" if more else b"l") + escape(chunk)

    def handle_vfile(self, body):
        text = body[6:]
        op, _, args = text.partition(b":")
        try:
            if op == b"setfs":
                return "F0"
            if op == b"open":
                name, flags, mode = args.split(b",")
                path = bytes.fromhex(name.decode())
                fl = int(flags, 16)
                host = os.O_RDONLY
                if fl & 0x3 == 1:
                    host = os.O_WRONLY
                elif fl & 0x3 == 2:
                    host = os.O_RDWR
                if fl & 0x200:
                    host |= os.O_CREAT
                if fl & 0x400:
                    host |= os.O_TRUNC
                if fl & 0x800:
                    host |= os.O_EXCL
                fd = os.open(path, host, int(mode, 16))
                return "F%x" % fd
            if op == b"close":
                os.close(int(args, 16))
                return "F0"
            if op == b"pread":
                fd, count, offset = [int(x, 16) for x in args.split(b",")]
                data = os.pread(fd, count, offset)
                return b"F%x;" % len(data) + escape(data)
            if op == b"pwrite":
                fd, offset, data = args.split(b",", 2)
                n = os.pwrite(int(fd, 16), data, int(offset, 16))
                return "F%x" % n
            if op == b"unlink":
                os.unlink(bytes.fromhex(args.decode()))
                return "F0"
            if op == b"readlink":
                data = os.readlink(bytes.fromhex(args.decode()))
                return b"F%x;" % len(data) + escape(data)
            if op == b"fstat":
                st = os.fstat(int(args, 16))
                data = struct.pack(">IIIIIIIQQQIII", st.st_dev & 0xffffffff,
                                   st.st_ino & 0xffffffff, st.st_mode,
                                   st.st_nlink, st.st_uid, st.st_gid,
                                   st.st_rdev & 0xffffffff, st.st_size,
                                   st.st_blksize, st.st_blocks,
                                   int(st.st_atime), int(st.st_mtime),
                                   int(st.st_ctime))
                return b"F%x;" % len(data) + escape(data)
        except OSError as e:
            return "F-1,%x" % {errno.ENOENT: 2, errno.EACCES: 13,
                               errno.EBADF: 9, errno.EEXIST: 17,
                               errno.EISDIR: 21}.get(e.errno, 9999)
        return ""

    def log_packet(self, body):
        if self.opts.packet_log and any(body.startswith(p)
                                        for p in self.prefixes):
            import re
            # Addresses of a position-independent program vary.
            body = re.sub(rb"\b[0-9a-f]{16}\b", b"ADDR", body)
            with open(self.opts.packet_log, "ab") as f:
                f.write(body + b"\n")

    def thread_xml(self):
        out = ['<?xml version="1.0"?>\n<threads>\n']
        for tid in self.inf.threads if self.inf.exited is None else []:
            try:
                with open("/proc/%d/task/%d/comm"
                          % (self.inf.pid, tid)) as f:
                    name = f.read().strip()
            except OSError:
                name = ""
            out.append('<thread id="%s" name="%s">%s</thread>\n'
                       % (self.ptid(tid), name, "stub thread"))
        out.append("</threads>\n")
        return "".join(out).encode()

    def handle_settings(self, body):
        """The packets that tell the stub how to run its program."""
        text = body.decode("latin-1")
        name, _, arg = text.partition(":")
        if name == "QEnvironmentReset":
            self.env = dict(os.environ)
        elif name == "QEnvironmentHexEncoded":
            var, _, value = bytes.fromhex(arg).decode().partition("=")
            self.env[var] = value
        elif name == "QEnvironmentUnset":
            self.env.pop(bytes.fromhex(arg).decode(), None)
        elif name == "QSetWorkingDir":
            self.cwd = bytes.fromhex(arg).decode() if arg else None
        return "OK"

    def handle_vrun(self, body):
        words = [bytes.fromhex(w.decode()).decode()
                 for w in body.split(b";")[1:]]
        argv = [words[0] or self.program[0]] + words[1:] if words \
            else list(self.program)
        self.inf.kill()
        self.inf = Inferior(argv, self.env, self.cwd)
        self.tid = self.inf.pid
        self.cont_thread = None
        return self.stop_reply()

    def handle(self, body):
        o = self.opts
        inf = self.inf
        c = body[:1]
        self.log_packet(body)
        if body.startswith(b"QNonStop:"):
            self.non_stop = body == b"QNonStop:1"
            return "OK"
        if self.non_stop:
            reply = self.handle_non_stop(body)
            if reply is not None:
                return reply
        if body.split(b":")[0] in (b"QEnvironmentReset",
                                   b"QEnvironmentHexEncoded",
                                   b"QEnvironmentUnset", b"QSetWorkingDir",
                                   b"QStartupWithShell",
                                   b"QDisableRandomization", b"QPassSignals",
                                   b"QProgramSignals", b"QCatchSyscalls",
                                   b"QThreadEvents"):
            return self.handle_settings(body)
        if body.startswith(b"vRun;"):
            return self.handle_vrun(body)
        if body.startswith(b"qCRC:"):
            addr, length = [int(x, 16) for x in body[5:].split(b",")]
            data = inf.read_mem(addr, length)
            return "E01" if data is None else "C%x" % crc32_msb(data)
        if body.startswith(b"qSearch:memory:"):
            addr, length, pattern = body[15:].split(b";", 2)
            addr, length = int(addr, 16), int(length, 16)
            data = inf.read_mem(addr, length)
            if data is None:
                return "E01"
            at = data.find(pattern)
            return "0" if at < 0 else "1,%x" % (addr + at)
        if body.startswith(b"QT") or body.startswith(b"qT"):
            return self.handle_trace(body)
        if body == b"Qbtrace:bts":
            self.btrace[inf.cur] = []
            return "OK"
        if body == b"Qbtrace:off":
            return "OK" if self.btrace.pop(inf.cur, None) is not None \
                else "E.not recording"
        if body.startswith(b"Qbtrace-conf:"):
            return "OK"
        if self.cur_frame is not None and c in (b"g", b"p", b"m"):
            frame = self.trace_frames[self.cur_frame]
            if c == b"g":
                return frame["g"].hex()
            if c == b"p":
                num = int(body[1:], 16)
                if num >= len(G_REGS):
                    return "E01"
                off = sum(sz for _, sz in G_REGS[:num])
                return frame["g"][off:off + G_REGS[num][1]].hex()
            addr, length = [int(x, 16) for x in body[1:].split(b",")]
            data = self.frame_memory(addr, length)
            if data is not None:
                return data.hex()
            if o.traceframe_info:
                return "E01"
        if body.startswith(b"qSupported"):
            feats = ["PacketSize=%s" % o.packet_size, "QNonStop+",
                     "qXfer:features:read+", "qXfer:auxv:read+",
                     "qXfer:threads:read+", "swbreak+", "vContSupported+",
                     "QPassSignals+", "QProgramSignals+", "QCatchSyscalls+",
                     "QThreadEvents+", "QDisableRandomization+",
                     "QStartupWithShell+", "QEnvironmentHexEncoded+",
                     "QEnvironmentReset+", "QEnvironmentUnset+",
                     "QSetWorkingDir+", "Qbtrace:bts+", "Qbtrace:off+",
                     "Qbtrace-conf:bts:size+", "qXfer:btrace:read+",
                     "qXfer:btrace-conf:read+", "DisconnectedTracing+"]
            if not o.no_traceframe_info:
                feats.append("qXfer:traceframe-info:read+")
            if o.conditions:
                feats.append("ConditionalBreakpoints+")
            if not o.no_ack_mode:
                feats.append("QStartNoAckMode+")
            if b"multiprocess+" in body and not o.no_multiprocess:
                self.multiprocess = True
                feats.append("multiprocess+")
            return ";".join(feats)
        if body == b"QStartNoAckMode":
            self.send("OK")
            self.noack = True
            return None
        if body == b"vMustReplyEmpty":
            return ""
        if body == b"?":
            return self.stop_reply()
        if body == b"!":
            return "OK"
        if body.startswith(b"qXfer:"):
            return self.handle_qxfer(body)
        if body == b"qfThreadInfo":
            if inf.exited is not None:
                return "l"
            return "m" + ",".join(self.ptid(t) for t in inf.threads)
        if body == b"qsThreadInfo":
            return "l"
        if body == b"qC":
            return "QC" + self.ptid ()
        if body.startswith(b"qAttached"):
            return "0"
        if body.startswith(b"qOffsets") or body.startswith(b"qSymbol"):
            return "OK" if body.startswith(b"qSymbol") else ""
        if body.startswith(b"qRcmd,"):
            cmd = bytes.fromhex(body[6:].decode())
            if cmd == b"help":
                self.send("O" + b"stub monitor: help\n".hex())
                return "OK"
            if cmd == b"fail":
                return "E01"
            words = cmd.decode("latin-1").split()
            if len(words) == 2 and words[1] in FAULTS:
                fault = words[1].replace("-", "_")
                if words[0] == "next":
                    # N is the reply after this command's own.
                    setattr(o, fault, self.replies + 2)
                    return "OK"
                if words[0] == "stop":
                    self.stop_fault = fault
                    return "OK"
            return b"stub ran: ".hex().encode() + cmd.hex().encode()
        if c == b"H":
            tid = self.read_tid(body[2:])
            if tid is not None and tid not in inf.threads:
                return "E01"
            if body[1:2] == b"g":
                inf.cur = tid or self.tid
            else:
                self.cont_thread = tid
            return "OK"
        if c == b"T":
            tid = self.read_tid(body[1:])
            return "OK" if inf.exited is None and (
                tid is None or tid in inf.threads) else "E01"
        if c == b"g":
            return inf.g_bytes().hex()
        if c == b"G":
            inf.set_g_bytes(bytes.fromhex(body[1:].decode()))
            return "OK"
        if c == b"p":
            num = int(body[1:], 16)
            if num >= len(G_REGS):
                return "E01"
            g = inf.g_bytes()
            off = sum(s for _, s in G_REGS[:num])
            return g[off:off + G_REGS[num][1]].hex()
        if c == b"P":
            num, val = body[1:].split(b"=")
            inf.set_reg(int(num, 16), bytes.fromhex(val.decode()))
            return "OK"
        if c == b"m":
            addr, length = [int(x, 16) for x in body[1:].split(b",")]
            data = inf.read_mem(addr, length)
            if not data:
                return "E14"
            self.send(binascii.hexlify(data), hex_only=True)
            return None
        if c == b"M":
            head, data = body[1:].split(b":")
            addr, _ = [int(x, 16) for x in head.split(b",")]
            ok = inf.write_mem(addr, bytes.fromhex(data.decode()))
            return "OK" if ok else "E14"
        if c == b"X":
            if o.no_x:
                return ""
            head, _, data = body[1:].partition(b":")
            addr, _ = [int(x, 16) for x in head.split(b",")]
            if not data:
                return "OK"
            return "OK" if inf.write_mem(addr, data) else "E14"
        if c in (b"Z", b"z"):
            kind = body[1:2]
            fields = body[3:].split(b";")[0].split(b",")
            addr, length = int(fields[0], 16), int(fields[1], 16)
            if kind == b"0":
                if o.no_z0:
                    return ""
                conds = body.partition(b";")[2]
                if c == b"Z" and conds and o.conditions \
                        and conds not in self.conds:
                    self.conds.add(conds)
                    with open(o.conditions, "ab") as log:
                        log.write(conds + b"\n")
                if c == b"Z":
                    self.debugger_bps.add(addr)
                    ok = inf.insert_bp(addr)
                else:
                    self.debugger_bps.discard(addr)
                    # A tracepoint of the running trace keeps its trap.
                    ok = (self.tracing and addr in self.tracepoints) or \
                        inf.remove_bp(addr)
                return "OK" if ok else "E01"
            if kind in (b"2", b"3", b"4"):
                key = (addr, length, int(kind))
                if c == b"Z":
                    inf.watchpoints[key] = (addr, length, int(kind))
                else:
                    inf.watchpoints.pop(key, None)
                return "OK" if inf.update_watchpoints() else "E01"
            return ""
        if body.startswith(b"vCont"):
            if o.no_vcont:
                return ""
            return self.handle_vcont(body)
        if c in (b"c", b"s"):
            return self.resume_all(c == b"s", 0)
        if c in (b"C", b"S"):
            return self.resume_all(c == b"S", int(body[1:3], 16))
        if body.startswith(b"vFile:"):
            return self.handle_vfile(body)
        if c == b"k" or body.startswith(b"vKill"):
            inf.kill()
            if c == b"k":
                self.closed = True
                return None
            return "OK"
        if c == b"D":
            for tid in inf.threads:
                libc.ptrace(PTRACE_DETACH, tid, None, None)
            inf.exited = ("W", 0)
            self.send("OK")
            self.closed = True
            return None
        return ""

    def serve(self):
        self.lost = False
        while not self.closed:
            try:
                body = self.read_packet(0.02 if self.non_stop else None)
            except EOFError:
                self.lost = True
                break
            if body is None and self.non_stop:
                self.poll_non_stop()
                continue
            if body is None or body == b"\x03":
                continue
            reply = self.handle(body)
            if reply is not None:
                self.send(reply)
            # Without an extended connection the stub ends with its
            # program.
            if self.inf.exited is not None and not self.opts.extended \
                    and reply is not None and reply[:1] in ("W", "X", b"W",
                                                            b"X"):
                break


def listen_and_background(opts, kind):
    if kind == "pty":
        master, slave = pty.openpty()
        tty.setraw(slave)
        path = os.ttyname(slave)
        spec = path
    else:
        sock = socket.socket(socket.AF_INET,
                             socket.SOCK_STREAM if kind == "tcp"
                             else socket.SOCK_DGRAM)
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        sock.bind(("127.0.0.1", 0))
        port = sock.getsockname()[1]
        if kind == "tcp":
            sock.listen(1)
            spec = "localhost:%d" % port
        else:
            spec = "udp:localhost:%d" % port
    script = opts.tcp_script or opts.udp_script or opts.pty_script
    word = "extended-remote" if opts.extended else "remote"
    with open(script + ".tmp", "w") as f:
        f.write("target %s %s\n" % (word, spec))
    os.rename(script + ".tmp", script)

    # The parent returns to the debugger's shell command; the child serves
    # in a session of its own, bounded by its time limit.
    if os.fork() != 0:
        os._exit(0)
    os.setsid()
    if kind == "pty":
        os.close(slave)
        return master, master, None, None
    if kind == "tcp":
        sock.settimeout(opts.timeout)
        conn, _ = sock.accept()
        # An acknowledgement and its reply go out as two writes: without
        # this the second waits for the peer's delayed ACK.
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if opts.reconnect:
            opts.listener = sock
        else:
            sock.close()
        return conn.fileno(), conn.fileno(), None, conn
    return sock.fileno(), sock.fileno(), sock, sock


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--stdio", action="store_true")
    p.add_argument("--tcp-script")
    p.add_argument("--udp-script")
    p.add_argument("--pty-script")
    p.add_argument("--extended", action="store_true")
    p.add_argument("--reconnect", action="store_true")
    p.add_argument("--traceframe-info", action="store_true")
    p.add_argument("--no-traceframe-info", action="store_true")
    for name in FAULTS:
        p.add_argument("--" + name, type=int, default=0)
    p.add_argument("--delay", type=float, default=0)
    p.add_argument("--no-ack-mode", action="store_true")
    p.add_argument("--no-vcont", action="store_true")
    p.add_argument("--no-z0", action="store_true")
    p.add_argument("--no-x", action="store_true")
    p.add_argument("--no-multiprocess", action="store_true")
    p.add_argument("--packet-size", default="4000")
    p.add_argument("--conditions")
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--stray-notification", action="store_true")
    p.add_argument("--fail-trace-buffer", action="store_true")
    p.add_argument("--fileio-script")
    p.add_argument("--packet-log")
    p.add_argument("--log-prefixes", default="")
    p.add_argument("--fileio-log")
    p.add_argument("program", nargs=argparse.REMAINDER)
    opts = p.parse_args()
    opts.listener = None

    keep = None
    if opts.tcp_script:
        fd_in, fd_out, dgram, keep = listen_and_background(opts, "tcp")
    elif opts.udp_script:
        fd_in, fd_out, dgram, keep = listen_and_background(opts, "udp")
    elif opts.pty_script:
        fd_in, fd_out, dgram, keep = listen_and_background(opts, "pty")
    else:
        fd_in, fd_out, dgram = 0, 1, None

    stub = Stub(opts, fd_in, fd_out, Inferior(opts.program), dgram)

    # Whatever happens, the program (the one vRun started last) and the
    # stub end within the limit.
    def give_up(signum, frame):
        stub.inf.kill()
        os._exit(3)
    signal.signal(signal.SIGALRM, give_up)
    signal.signal(signal.SIGTERM, give_up)
    signal.alarm(int(opts.timeout))

    try:
        stub.serve()
        # A listener kept for --reconnect waits for the next debugger
        # while the program is still there.
        if opts.listener is not None and stub.lost \
                and stub.inf.exited is None:
            keep.close()
            keep, _ = opts.listener.accept()
            keep.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            opts.listener.close()
            stub.reconnect(keep.fileno())
            stub.serve()
    finally:
        stub.inf.kill()
    del keep


if __name__ == "__main__":
    main()
