#!/usr/bin/env python3
"""Runs one PTX kernel on the host and checks the values it stores.

The kernel is translated to LLVM IR, the IR is rewritten so that the host's
interpreter accepts it, and a `main` is appended that passes the address of a
zeroed buffer (and the kernel's other arguments) and prints the buffer.  The
kernel file holds the expected results as comment lines:

    // ARGS: i32 5, i64 -1        LLVM-typed arguments after the buffer
    // EXPECT: <byte offset> <u32|u64> <value>   <note>
    // EXPECT-NEAR: <byte offset> f32 <value> <relative error>   <note>

Values are Python integer literals (0x..., decimal, negative) reduced to the
width; an EXPECT-NEAR value is a decimal number that the stored single-
precision word must match within the relative error (the precision an
approximate instruction promises).  Every buffer word that no EXPECT line names must stay zero, so a store
to a wrong offset is caught too.

Usage: run_kernel.py <ptx_to_ll> <lli> <kernel.ptx> <work dir> [<helpers.ll>]
The translator's device library comes from QXPTXAS_LIB_PATH; the optional
module holds host versions of the device-library helpers the kernels call.
"""
import os
import re
import struct
import subprocess
import sys

BUFFER_WORDS = 256


class Near:
    """A single-precision value expected within a relative error."""

    def __init__(self, value, error):
        self.value, self.error = value, error

    def matches(self, word):
        got = struct.unpack("<f", struct.pack("<I", word))[0]
        return abs(got - self.value) <= self.error * max(abs(self.value), 1e-30)

    def __str__(self):
        return f"{self.value!r} within {self.error:g}"


def read_case(ptx_text):
    entry = re.search(r"^\s*\.visible\s+\.entry\s+(\w+)", ptx_text, re.M)
    if entry is None:
        raise ValueError("no .visible .entry in the kernel")
    args = ""
    for line in ptx_text.splitlines():
        if line.startswith("// ARGS:"):
            args = line[len("// ARGS:"):].strip()
    expected = {}
    for number, line in enumerate(ptx_text.splitlines(), 1):
        if line.startswith("// EXPECT-NEAR:"):
            fields = line[len("// EXPECT-NEAR:"):].split()
            offset, value, error = int(fields[0], 0), float(fields[2]), float(fields[3])
            if fields[1] != "f32" or offset % 4 != 0 or offset + 4 > 4 * BUFFER_WORDS:
                raise ValueError(f"line {number}: only aligned f32 words inside the buffer are compared")
            if offset // 4 in expected:
                raise ValueError(f"line {number}: word at offset {offset} is expected twice")
            expected[offset // 4] = (Near(value, error), line.strip())
            continue
        if not line.startswith("// EXPECT:"):
            continue
        fields = line[len("// EXPECT:"):].split()
        offset, width, value = int(fields[0], 0), fields[1], int(fields[2], 0)
        bits = {"u32": 32, "u64": 64}[width]
        if offset % (bits // 8) != 0 or offset + bits // 8 > 4 * BUFFER_WORDS:
            raise ValueError(f"line {number}: offset {offset} is misaligned or outside the buffer")
        value &= (1 << bits) - 1
        for k in range(bits // 32):
            word = offset // 4 + k
            if word in expected:
                raise ValueError(f"line {number}: word at offset {4 * word} is expected twice")
            expected[word] = ((value >> (32 * k)) & 0xFFFFFFFF, line.strip())
    return entry.group(1), args, expected


# The device IR differs from host IR only in where values live and how the
# kernel is called: one flat address space serves every state space here.
HOST_RULES = [
    (re.compile(r"^target (triple|datalayout) = .*$", re.M), ""),
    (re.compile(r" amdgpu_kernel\b"), ""),
    (re.compile(r",? addrspace\(\d+\)"), ""),
    # With one address space left, a cast between spaces is a no-op.
    (re.compile(r"\baddrspacecast\b"), "bitcast"),
    # Float operations first write the rounding field of the MODE register
    # (f32, or f64 and f16).  Only the write of 0, round to nearest even, is
    # dropped: it is the host's own fixed rounding, so kernels test .rn forms
    # and forms whose result does not depend on the rounding (exact results,
    # .rni/.rzi/.rmi/.rpi).  A write of another mode stays and is refused.
    (re.compile(r'^[ \t]*call void asm sideeffect "s_setreg_imm32_b32 \$0 \$1", '
                r'"B,B,~\{memory\}"\(i32 (2049|2177), i32 0\)\n', re.M), ""),
    # The empty asm after a float operation only keeps the compiler from
    # moving the operation across the next mode write, and none is left.
    (re.compile(r'^[ \t]*call void asm sideeffect "", "~\{memory\}"\(\)\n', re.M), ""),
    # The denormal field (@llvm.amdgcn.s.setreg) is written only around .ftz
    # forms, whose flushing the host cannot do: those writes stay refused.
]


def host_ir(device_ir):
    for pattern, replacement in HOST_RULES:
        device_ir = pattern.sub(replacement, device_ir)
    leftover = re.search(r"@llvm\.amdgcn\.\S+|\basm\b", device_ir)
    if leftover:
        raise ValueError(f"the IR uses target-only code the host cannot run: {leftover.group(0)}")
    return device_ir


def host_main(kernel, args):
    call_args = "i64 %p" + (", " + args if args else "")
    return f"""
@qx_buffer = global [{BUFFER_WORDS} x i32] zeroinitializer, align 16
@qx_format = private constant [6 x i8] c"%08x\\0A\\00"
declare i32 @printf(i8*, ...)

define i32 @main() {{
entry:
  %p = ptrtoint [{BUFFER_WORDS} x i32]* @qx_buffer to i64
  call void @{kernel}({call_args})
  br label %print
print:
  %i = phi i32 [ 0, %entry ], [ %next, %print ]
  %at = getelementptr [{BUFFER_WORDS} x i32], [{BUFFER_WORDS} x i32]* @qx_buffer, i32 0, i32 %i
  %word = load i32, i32* %at
  call i32 (i8*, ...) @printf(i8* getelementptr ([6 x i8], [6 x i8]* @qx_format, i32 0, i32 0), i32 %word)
  %next = add i32 %i, 1
  %more = icmp ult i32 %next, {BUFFER_WORDS}
  br i1 %more, label %print, label %done
done:
  ret i32 0
}}
"""


def main():
    if len(sys.argv) not in (5, 6):
        sys.exit("usage: run_kernel.py <ptx_to_ll> <lli> <kernel.ptx> <work dir> [<helpers.ll>]")
    tool, lli, ptx, work = sys.argv[1:5]
    helpers = sys.argv[5:6]
    name = os.path.splitext(os.path.basename(ptx))[0]
    os.makedirs(work, exist_ok=True)
    with open(ptx) as f:
        kernel, args, expected = read_case(f.read())

    device_ll = os.path.join(work, name + ".ll")
    host_ll = os.path.join(work, name + ".host.ll")
    translated = subprocess.run([tool, "gfx906", "wave64", ptx, device_ll], capture_output=True, text=True)
    if translated.returncode != 0:
        sys.exit(f"translating {name} failed:\n{translated.stdout}{translated.stderr}")
    with open(device_ll) as f:
        ir = host_ir(f.read())
    with open(host_ll, "w") as f:
        f.write(ir + host_main(kernel, args))

    extra = ["--extra-module=" + h for h in helpers]
    run = subprocess.run([lli] + extra + [host_ll], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"running {host_ll} failed ({run.returncode}):\n{run.stderr}")
    words = [int(w, 16) for w in run.stdout.split()]
    if len(words) != BUFFER_WORDS:
        sys.exit(f"the program printed {len(words)} words, not {BUFFER_WORDS}:\n{run.stdout}")

    failures = 0
    for index, word in enumerate(words):
        want, note = expected.get(index, (0, "(no store expected here)"))
        if isinstance(want, Near):
            if not want.matches(word):
                failures += 1
                got = struct.unpack("<f", struct.pack("<I", word))[0]
                print(f"offset {4 * index}: got {got!r}, expected {want}   {note}")
        elif word != want:
            failures += 1
            print(f"offset {4 * index}: got 0x{word:08x}, expected 0x{want:08x}   {note}")
    if failures:
        print(f"{name}: {failures} word(s) differ; host IR in {host_ll}")
        sys.exit(1)
    print(f"{name}: {len(expected)} word(s) as expected")


if __name__ == "__main__":
    main()
