#!/usr/bin/env python3
"""Type and value queries on a large C++ program.

  bench/vorn-cxx-queries.py BUILD_DIR [--runs N] [--work DIR] [--source DIR]

Builds once (in --work, default /tmp/vorn-cxx-queries) a C++ program of
some 75 MB from the GoogleTest and GoogleMock sources installed on the
machine (--source, default /usr/src/googletest): their libraries and the
combined GoogleMock test program, with g++ -g -O0.  Then runs N times
"rocvorn -nx --batch PROGRAM" alone (the base line: reading the file) and
with 150 mixed ptype, whatis and print queries over the program's classes,
class templates, namespaces' members and functions, and prints the median
wall time of each, the queries' own time (the difference) and how many
queries failed.  Goal: the 150 queries within 1.5 s.

This is a measurement, not a test: it never fails on numbers.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

# Types named through namespaces and classes, as users write them.
TYPES = (
    "testing::internal::FilePath",
    "testing::Mock",
    "testing::TestPartResult",
    "testing::TestInfo",
    "testing::TestSuite",
    "testing::UnitTest",
    "testing::Message",
    "testing::AssertionResult",
    "testing::TestEventListener",
    "testing::TestEventListeners",
    "testing::internal::UnitTestImpl",
    "testing::internal::String",
    "testing::internal::Mutex",
    "testing::internal::ExpectationBase",
    "testing::internal::UntypedFunctionMockerBase",
    "testing::Expectation",
    "testing::Cardinality",
    "testing::Sequence",
    "testing::InSequence",
    "testing::TestProperty",
    "testing::TestResult",
    "testing::Environment",
    "testing::ScopedTrace",
    "std::string",
    "std::any",
    "std::chrono::duration<long, std::ratio<1, 1000> >",
    "std::vector<int, std::allocator<int> >",
    "std::ostringstream",
    "testing::internal::TypedExpectation<void()>",
    "testing::internal::GTestLog",
)

# Functions and static members, printed, their types asked.
FUNCTIONS = (
    "testing::Mock::IsNice",
    "testing::Mock::IsNaggy",
    "testing::Mock::VerifyAndClear",
    "testing::Mock::AllowLeak",
    "testing::UnitTest::GetInstance",
    "testing::internal::GetCurrentOsStackTraceExceptTop",
    "testing::internal::FilePath::IsDirectory",
    "testing::internal::FilePath::RemoveFileName",
    "testing::internal::EqFailure",
    "testing::internal::CmpHelperEQ<int, int>",
    "testing::InitGoogleMock",
    "testing::InitGoogleTest",
    "testing::internal::FormatFileLocation",
    "testing::TempDir",
    "testing::internal::posix::GetEnv",
    "testing::internal::ParseInt32",
    "testing::internal::ShouldShard",
    "testing::internal::Int32FromGTestEnv",
    "testing::internal::StringFromGTestEnv",
    "testing::internal::LogWithLocation",
)


def queries():
    """The 150 queries: three on each type and each function."""
    result = []
    for name in TYPES:
        result += [f"ptype {name}", f"whatis {name}",
                   f"print sizeof ({name})"]
    for name in FUNCTIONS:
        result += [f"whatis {name}", f"print {name}", f"ptype {name}"]
    return result


def build_program(work, source):
    """The test program, built under WORK unless it is there already."""
    program = os.path.join(work, "gmock-all-test")
    if os.path.exists(program):
        return program
    os.makedirs(work, exist_ok=True)
    include = []
    for part in ("googletest", "googlemock"):
        include += ["-I", os.path.join(source, part, "include"),
                    "-I", os.path.join(source, part)]
    sources = (os.path.join(source, "googletest", "src", "gtest-all.cc"),
               os.path.join(source, "googlemock", "src", "gmock-all.cc"),
               os.path.join(source, "googlemock", "test",
                            "gmock_all_test.cc"))
    objects = []
    jobs = []
    for src in sources:
        obj = os.path.join(work, os.path.basename(src) + ".o")
        objects.append(obj)
        jobs.append(subprocess.Popen(["g++", "-g", "-O0"] + include
                                     + ["-c", "-o", obj, src]))
    if any(job.wait() != 0 for job in jobs):
        sys.exit("building the GoogleMock test program failed")
    subprocess.run(["g++", "-o", program + ".tmp"] + objects + ["-lpthread"],
                   check=True)
    os.rename(program + ".tmp", program)
    return program


def run(argv):
    """Wall seconds of one run of ARGV, and its standard error."""
    start = time.monotonic()
    done = subprocess.run(argv, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True, timeout=600, start_new_session=True)
    elapsed = time.monotonic() - start
    if done.returncode not in (0, 1):
        sys.exit(f"{argv[0]} failed with status {done.returncode}")
    return elapsed, done.stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work", default="/tmp/vorn-cxx-queries")
    parser.add_argument("--source", default="/usr/src/googletest")
    args = parser.parse_args()

    rocvorn = os.path.join(args.build, "vorn", "rocvorn")
    program = build_program(args.work, args.source)
    lines = queries()
    # Each query is its own -ex command, so a failing one stops nothing.
    base = [rocvorn, "-nx", "--batch", program]
    argv = list(base)
    for line in lines:
        argv += ["-ex", line]

    base_times = [run(base)[0] for _ in range(args.runs)]
    query_runs = [run(argv) for _ in range(args.runs)]
    base_s = statistics.median(base_times)
    total_s = statistics.median(r[0] for r in query_runs)
    failed = [line for line in query_runs[-1][1].splitlines() if line]
    size_mb = os.path.getsize(program) / (1024 * 1024)
    print(f"program: {program} ({size_mb:.1f} MB)")
    print(f"{'file alone':28} {base_s:8.2f} s")
    print(f"{'file and %d queries' % len(lines):28} {total_s:8.2f} s")
    print(f"{'the queries':28} {total_s - base_s:8.2f} s (goal 1.5 s)")
    print(f"error lines: {len(failed)}")
    for line in failed[:20]:
        print(f"  {line}")


if __name__ == "__main__":
    main()
