#!/usr/bin/env python3
"""Translation speed and memory of the PTX assembler on generated kernels.

  bench/qxptxas-translate.py BUILD_DIR [--runs N] [--sizes 1000,10000,100000] [--huge-pages]
                              [--kernel arith|mixed|straight|both|all]
  bench/qxptxas-translate.py BUILD_DIR --emit SIZE FILE [--kernel arith|mixed|straight]

Generates one kernel per size (integer and float arithmetic, 64-bit address
arithmetic, global loads and stores, and a forward conditional branch every
40 instructions, so that the blocks meet in phis; the mixed kernel adds an
instruction of every family: logic and lop3, shifts and shf, bit fields
and counts, prmt and dot products, division, min/max, fma, the special
functions, testp, shared-memory atomics, barriers, fences and warp
shuffles, votes and reductions; the straight kernel is the arithmetic one
without branches, a single block), translates each through
the C interface with the test tool qxptxas_ptx_to_ll, and prints the median
wall time, the time above an empty kernel's, instructions per second and the
peak resident memory.  Goals: 100k instructions within 11x of 10k (linear
growth), in under half a second and under 2 KB of peak memory each.

A big translation spends a large part of its time in first-touch page
faults of the memory it builds; --huge-pages runs the tool with the C
library's malloc on transparent huge pages, which shows how much.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HEADER = """.version 7.0
.target sm_60
.address_size 64

.visible .entry generated(
\t.param .u64 data,
\t.param .u32 count
)
{
\t.reg .pred %p<4>;
\t.reg .b32 %r<32>;
\t.reg .f32 %f<16>;
\t.reg .b64 %rd<16>;
\t.shared .align 4 .b8 scratch[1024];

\tld.param.u64 %rd1, [data];
\tld.param.u32 %r1, [count];
\tcvta.to.global.u64 %rd2, %rd1;
\tmov.u32 %r2, %tid.x;
"""


ARITH = [
    "\tadd.s32 %r{a}, %r{b}, %r{c};",
    "\tmad.lo.s32 %r{a}, %r{b}, %r{c}, %r{d};",
    "\tmul.wide.s32 %rd{x}, %r{a}, 4;",
    "\tadd.s64 %rd{y}, %rd2, %rd{x};",
    "\tld.global.u32 %r{b}, [%rd{y}];",
    "\tcvt.rn.f32.s32 %f{g}, %r{b};",
    "\tmul.rn.f32 %f{h}, %f{g}, %f{h};",
    "\tst.global.f32 [%rd{y}+4], %f{h};",
]

MIXED = ARITH + [
    "\tlop3.b32 %r{a}, %r{b}, %r{c}, %r{d}, 0x96;",
    "\tshf.l.wrap.b32 %r{a}, %r{b}, %r{c}, %r{d};",
    "\tshr.s32 %r{b}, %r{a}, %r{c};",
    "\tbfe.u32 %r{c}, %r{a}, 8, 4;",
    "\tpopc.b32 %r{d}, %r{b};",
    "\tprmt.b32 %r{a}, %r{b}, %r{c}, 0x3210;",
    "\tdp4a.u32.u32 %r{b}, %r{a}, %r{c}, %r{d};",
    "\tdiv.u32 %r{c}, %r{a}, %r{b};",
    "\tmin.s32 %r{d}, %r{a}, %r{c};",
    "\tfma.rn.f32 %f{g}, %f{h}, %f{g}, %f{h};",
    "\tmax.f32 %f{h}, %f{g}, %f{h};",
    "\tex2.approx.f32 %f{g}, %f{h};",
    "\trsqrt.approx.f32 %f{h}, %f{g};",
    "\ttestp.finite.f32 %p2, %f{h};",
    "\tatom.shared.add.u32 %r{a}, [scratch], %r{b};",
    "\tbar.sync 0;",
    "\tshfl.sync.down.b32 %r{b}, %r{a}, 1, 31, -1;",
    "\tvote.sync.ballot.b32 %r{c}, %p2, -1;",
    "\tredux.sync.add.u32 %r{d}, %r{c}, -1;",
    "\tmembar.gl;",
]


def generate(instructions, body=ARITH, branches=True):
    """A kernel body of about `instructions` PTX instructions; without
    `branches`, one straight-line block."""
    lines = [HEADER]
    count = 0
    label = 0
    groups = 0
    while count < instructions:
        for k, template in enumerate(body):
            n = count + k
            lines.append(template.format(a=3 + n % 28, b=3 + (n * 7) % 28, c=3 + (n * 11) % 28,
                                         d=3 + (n * 13) % 28, x=3 + n % 6, y=9 + n % 6,
                                         g=1 + n % 7, h=8 + n % 7))
        count += len(body)
        groups += 1
        # About every 40 body instructions a branch.
        if branches and groups % max(1, 40 // len(body)) == 0:
            lines.append("\tsetp.lt.s32 %p1, %r{0}, %r1;".format(3 + count % 28))
            lines.append("\t@%p1 bra $L__skip{0};".format(label))
            lines.append("\tadd.s32 %r{0}, %r{0}, 1;".format(3 + count % 28))
            lines.append("$L__skip{0}:".format(label))
            label += 1
            count += 3
    lines.append("\tret;\n}\n")
    return "\n".join(lines), count


def measure(tool, ptx, out, env, runs):
    """Median wall seconds and the largest peak RSS in KiB over `runs` runs."""
    times = []
    peak = 0
    for _ in range(runs):
        start = time.perf_counter()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", tool, "gfx906", "wave64", ptx, out],
                                env=env, stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        times.append(time.perf_counter() - start)
        if result.returncode != 0:
            sys.exit("translation failed:\n" + result.stderr)
        peak = max(peak, int(result.stderr.strip().splitlines()[-1]))
    return statistics.median(times), peak


# What this script measured on the development machine (15 cores, Debian 12,
# RelWithDebInfo, median of 5 runs, other work running beside it) with the
# translator before and after it was made faster, and after with --huge-pages.
# The kernels are the same.  Before the generator branched every 40
# instructions, it branched once per kernel; at 100k instructions such a
# kernel took 2.85 s and 983 MB before and 1.13 s and 637 MB after.
REFERENCE = [
    # instructions, then (wall s, peak KiB) before, after, after with huge pages
    (1005, (0.054, 64192), (0.045, 59600), (0.039, 59604)),
    (10000, (0.336, 163160), (0.114, 117836), (0.097, 119768)),
    (100007, (6.197, 1166548), (0.920, 692364), (0.683, 695436)),
]


# Later the translator stopped holding what it no longer needs: statements
# become text as the translation goes, the control-flow graph borrows the
# parsed instructions instead of copying them, the records are smaller and a
# translated block's data-flow records are released.  Median of 5 runs, the
# machine busy (load about 25 on 15 cores), same kernels, same output.
REFERENCE_MEMORY = [
    # kernel, instructions, then (wall s, peak KiB) before and after
    ("arith", 10000, (0.288, 118660), (0.208, 78724)),
    ("arith", 100007, (1.793, 695988), (1.359, 246228)),
    ("mixed", 10013, (0.320, 132160), (0.190, 80404)),
    ("mixed", 100006, (2.456, 816152), (1.600, 257236)),
]


# Then the translation stopped making, copying and destroying an object for
# every output line (a block's statements become text as they are added),
# the pool reuses the chunk it has just emptied, the data-flow graph keeps
# register state in flat arrays found by a dense slot, an instruction holds
# its rarely used operands (e to h, the carry-in) in a block of its own
# (a statement: 1088 to 776 bytes), and the scanner has full tables.  Median
# of 5 runs, the machine busy (load about 22 on 15 cores), same kernels and
# output.
REFERENCE_ALLOCATION = [
    # kernel, instructions, then (wall s, peak KiB) before and after
    ("arith", 10000, (0.161, 78792), (0.139, 70004)),
    ("arith", 100007, (1.527, 246200), (0.816, 193436)),
    ("mixed", 10013, (0.202, 80324), (0.164, 73540)),
    ("mixed", 100006, (1.690, 257352), (1.232, 209644)),
]


def print_reference():
    print("\nreference, development machine: before and after the speed work (s, KiB)")
    print("%10s %9s %10s %9s %10s %11s %10s" %
          ("instr", "before", "", "after", "", "huge pages", ""))
    for count, before, after, huge in REFERENCE:
        print("%10d %9.3f %10d %9.3f %10d %11.3f %10d" %
              (count, before[0], before[1], after[0], after[1], huge[0], huge[1]))
    print("\nreference, development machine: before and after the memory work (s, KiB)")
    print("%6s %10s %9s %10s %9s %10s" % ("kernel", "instr", "before", "", "after", ""))
    for kind, count, before, after in REFERENCE_MEMORY:
        print("%6s %10d %9.3f %10d %9.3f %10d" % (kind, count, before[0], before[1], after[0], after[1]))
    print("\nreference, development machine: before and after the allocation work (s, KiB)")
    print("%6s %10s %9s %10s %9s %10s" % ("kernel", "instr", "before", "", "after", ""))
    for kind, count, before, after in REFERENCE_ALLOCATION:
        print("%6s %10d %9.3f %10d %9.3f %10d" % (kind, count, before[0], before[1], after[0], after[1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--sizes", default="1000,10000,100000")
    parser.add_argument("--huge-pages", action="store_true",
                        help="run the tool with its C library's malloc on transparent huge pages "
                             "(GLIBC_TUNABLES=glibc.malloc.hugetlb=1)")
    parser.add_argument("--emit", nargs=2, metavar=("SIZE", "FILE"),
                        help="write the kernel of SIZE instructions to FILE and stop")
    parser.add_argument("--kernel", choices=["arith", "mixed", "straight", "both", "all"], default="both",
                        help="the arithmetic kernel, the one mixing every family, the arithmetic one "
                             "without branches, both of the first two, or all three")
    args = parser.parse_args()
    # name, body, whether the body branches
    arith, mixed, straight = ("arith", ARITH, True), ("mixed", MIXED, True), ("straight", ARITH, False)
    bodies = {"arith": [arith], "mixed": [mixed], "straight": [straight], "both": [arith, mixed],
              "all": [arith, mixed, straight]}[args.kernel]

    if args.emit:
        with open(args.emit[1], "w") as f:
            f.write(generate(int(args.emit[0]), bodies[-1][1], bodies[-1][2])[0])
        return

    tool = os.path.join(args.build_dir, "tests/qxptxas/translator/qxptxas_ptx_to_ll")
    devlib = os.path.join(args.build_dir, "qxptxas/devlib")
    if not os.access(tool, os.X_OK):
        sys.exit("build the qxptxas_ptx_to_ll target first: " + tool)
    env = dict(os.environ, QXPTXAS_LIB_PATH=devlib)
    if args.huge_pages:
        env["GLIBC_TUNABLES"] = "glibc.malloc.hugetlb=1"

    with tempfile.TemporaryDirectory(prefix="qxptxas-bench-") as work:
        out = os.path.join(work, "out.ll")
        empty = os.path.join(work, "empty.ptx")
        with open(empty, "w") as f:
            f.write(generate(0)[0])
        base, base_peak = measure(tool, empty, out, env, args.runs)
        print("empty kernel: %.3f s, peak %d KiB (start-up, device library)" % (base, base_peak))
        for kind, body, branches in bodies:
            print("%s kernel" % kind)
            print("%10s %10s %10s %14s %12s %10s" % ("instr", "wall s", "above s", "instr/s", "peak KiB",
                                                   "B/instr"))
            results = {}
            for size in [int(s) for s in args.sizes.split(",")]:
                text, count = generate(size, body, branches)
                ptx = os.path.join(work, "%s%d.ptx" % (kind, size))
                with open(ptx, "w") as f:
                    f.write(text)
                wall, peak = measure(tool, ptx, out, env, args.runs)
                above = max(wall - base, 1e-3)
                results[size] = above
                print("%10d %10.3f %10.3f %14.0f %12d %10.0f" % (count, wall, above, count / above, peak,
                                                               (peak - base_peak) * 1024.0 / max(count, 1)))
            if 10000 in results and 100000 in results:
                print("100k / 10k time ratio: %.1f (goal: under 11)" % (results[100000] / results[10000]))
        print("goals: 100k instructions in under 0.5 s, under 2 KB of peak memory per instruction")
        print_reference()


if __name__ == "__main__":
    main()
