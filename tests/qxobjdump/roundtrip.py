#!/usr/bin/env python3
"""End-to-end tests of qxobjdump and qxfatbinary on real files made here.

Code objects are compiled from the OpenCL C sources beside this script,
bundled by qxfatbinary (with the installed LLVM's bundler, found by itself)
into a host program compiled with the C compiler, and read back by
qxobjdump (which finds the installed llvm-objdump by itself too).  Hostile bundles and damaged code
objects must end in an error message and a failure status, never a crash.

Usage: roundtrip.py <qxobjdump> <qxfatbinary>
Tools: clang-14, clang-offload-bundler-14, llvm-mc-14, llvm-objdump-14, cc.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LLVM_BIN = "/usr/lib/llvm-14/bin"
FAILURES = []


def check(condition, what, detail=""):
    if not condition:
        FAILURES.append(what)
        print(f"FAIL: {what}\n{detail}")


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=120, **kwargs)


def compile_code_object(source, output, cpu="gfx906"):
    result = run(["clang-14", "-x", "cl", "-cl-std=CL2.0", "-target", "amdgcn-amd-amdhsa", f"-mcpu={cpu}",
                  "-nogpulib", "-O2", source, "-o", output])
    if result.returncode != 0:
        sys.exit(f"compiling {source} failed:\n{result.stderr}")


# No directory of the GPU software stack or of LLVM named: the tools use the
# LLVM they were built with.
NO_TOOL_PATHS = {k: v for k, v in os.environ.items() if k not in ("HIP_CLANG_PATH", "VEDE_PATH")}


def host_with_fatbin(work, objdump, fatbinary, objects):
    include = os.path.join(work, "fatbin.inc")
    # Two device generations, each with its code object.
    images = [f"kind=elf,sm={60 + k},file={o}" for k, o in enumerate(objects)]
    result = run([fatbinary, "--image3", *images, "--embedded-fatbin", include], env=NO_TOOL_PATHS)
    check(result.returncode == 0, "qxfatbinary bundles the code objects", result.stdout + result.stderr)
    host = os.path.join(work, "host")
    result = run(["cc", "-D__SKIP_INTERNAL_FATBINARY_HEADERS", f'-DFATBIN_INCLUDE="{include}"',
                  os.path.join(HERE, "host_main.c"), "-o", host])
    check(result.returncode == 0, "the include file compiles into a host program", result.stderr)
    return host


def host_with_raw_bundle(work, name, data):
    listing = os.path.join(work, name + ".inc")
    with open(listing, "w") as f:
        f.write(",".join(str(b) for b in data) or "0")
    host = os.path.join(work, name)
    result = run(["cc", f'-DRAW_BUNDLE="{listing}"', os.path.join(HERE, "host_raw.c"), "-o", host])
    if result.returncode != 0:
        sys.exit(f"compiling the host program {name} failed:\n{result.stderr}")
    return host


def bundle(entries, count=None, magic=b"__CLANG_OFFLOAD_BUNDLE__"):
    """A bundle of (id, payload) entries; payloads follow the table."""
    table_size = 32 + sum(24 + len(i) for i, _ in entries)
    head = magic + struct.pack("<Q", len(entries) if count is None else count)
    table = b""
    data = b""
    offset = table_size
    for entry_id, payload in entries:
        table += struct.pack("<QQQ", offset, len(payload), len(entry_id)) + entry_id
        data += payload
        offset += len(payload)
    return head + table + data


def objdump(tool, path, cwd=None, env=None, clang=LLVM_BIN, echo=True):
    # QxLog echoes the extractor's messages to standard error and keeps no
    # error text log of the tests; without the echo the program itself says
    # why it failed. clang None names no directory.
    full_env = dict(NO_TOOL_PATHS, QXLOG_DISABLE_ERROR_LOG="1")
    if echo:
        full_env["QXLOG_ECHO"] = "1"
    full_env.update(env or {})
    clang_option = [] if clang is None else [f"--clang-path={clang}"]
    return run([tool, *clang_option, "--mcpu=gfx906", path], cwd=cwd, env=full_env)


def assembles(text, work, name):
    source = os.path.join(work, name + ".s")
    with open(source, "w") as f:
        f.write(text)
    result = run(["llvm-mc-14", "-triple=amdgcn-amd-amdhsa", "-mcpu=gfx906", "-filetype=obj", source,
                  "-o", os.path.join(work, name + ".o")])
    return result.returncode == 0, result.stderr


def section_headers(data):
    """(name offset, type, offset, size, header position) of an ELF64 file."""
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A)
    headers = []
    for k in range(shnum):
        at = shoff + k * shentsize
        name, kind = struct.unpack_from("<II", data, at)
        offset, size = struct.unpack_from("<QQ", data, at + 0x18)
        headers.append((name, kind, offset, size, at))
    return headers


def main():
    objdump_tool, fatbinary_tool = (os.path.abspath(p) for p in sys.argv[1:3])
    work = tempfile.mkdtemp(prefix="qxobjdump-roundtrip-")
    tmpdir = os.path.join(work, "tmp")
    os.makedirs(tmpdir)
    env = {"TMPDIR": tmpdir}
    try:
        a = os.path.join(work, "a.co")
        b = os.path.join(work, "b.co")
        compile_code_object(os.path.join(HERE, "kernels_a.cl"), a)
        compile_code_object(os.path.join(HERE, "kernels_b.cl"), b)

        # One code object given directly: descriptors, metadata and code of
        # each kernel, the device function marked, and the text assembles.
        result = objdump(objdump_tool, a, env=env)
        check(result.returncode == 0, "a code object is printed", result.stderr)
        text = result.stdout
        for needed in [".amdhsa_kernel add\n", ".amdhsa_kernel scale\n", "// device function\n",
                       '.amdgcn_target "amdgcn-amd-amdhsa--gfx906"\n', ".amdgpu_metadata\n---\n",
                       "    .name:  add\n", "\t.size add, .Lfunc_end", ".end_amdhsa_kernel\n\n"]:
            check(needed in text, f"the listing holds {needed!r}", text[:2000])
        check(text.count(".amdgpu_metadata\n") == 2, "one metadata block per kernel")
        check(".name:  scale" not in text.split(".amdhsa_kernel scale")[0].split(".amdhsa_kernel add")[1],
              "a kernel's metadata block lists that kernel alone")
        ok, errors = assembles(text, work, "direct")
        check(ok, "the text of one code object assembles back", errors)
        check(os.listdir(tmpdir) == [], "a direct code object leaves no temporary files", str(os.listdir(tmpdir)))

        # Two code objects through qxfatbinary and a host program.
        host = host_with_fatbin(work, objdump_tool, fatbinary_tool, [a, b])
        result = objdump(objdump_tool, host, env=env, clang=None)
        check(result.returncode == 0, "the host program's code objects are printed", result.stderr)
        for needed in [".amdhsa_kernel add\n", ".amdhsa_kernel reverse\n", ".amdhsa_group_segment_fixed_size 256"]:
            check(needed in result.stdout, f"the host listing holds {needed!r}", result.stdout[:2000])
        check(result.stdout.find(".amdhsa_kernel add") < result.stdout.find(".amdhsa_kernel reverse"),
              "code objects come in bundle order")
        check(os.listdir(tmpdir) == [], "the run removes its temporary directory", str(os.listdir(tmpdir)))

        # Kept temporaries lie in the working directory and stay.
        keep = os.path.join(work, "keep")
        os.makedirs(keep)
        for run_number in (1, 2):
            result = objdump(objdump_tool, host, cwd=keep, env={"QXOBJDUMP_SAVE_TEMPS": "1", **env})
            check(result.returncode == 0, f"run {run_number} that keeps its temporaries succeeds", result.stderr)
        kept = sorted(os.listdir(os.path.join(keep, "qxobjdump-temps")))
        check(kept == ["host.fatbin", "host_kernel_0.out", "host_kernel_0.out.listing", "host_kernel_1.out",
                       "host_kernel_1.out.listing"], "kept temporaries", str(kept))

        # Bundles of every shape: bad ones fail with their message.
        with open(a, "rb") as f:
            code = f.read()
        cases = [
            ("badmagic", bundle([], magic=b"__CLANG_OFFLOAD_BUNDLE_X"), 1, "Invalid offload bundler file"),
            ("magiconly", b"__CLANG_OFFLOAD_BUNDLE__", 1, "Invalid offload bundler file"),
            ("empty", bundle([]), 0, None),
            ("hugecount", bundle([], count=1 << 62), 1, "Invalid offload bundler file"),
            ("hostonly", bundle([(b"host-x86_64-unknown-linux", b"")]), 0, None),
            ("otherkinds", bundle([(b"hipv4x-amdgcn-amd-amdhsa--gfx906", code), (b"hipv4", code)]), 0, None),
            ("garbage", bundle([(b"hip-amdgcn-amd-amdhsa--gfx906", b"not an elf file")]), 1, "Load '"),
        ]
        good = bundle([(b"hipv4-amdgcn-amd-amdhsa--gfx906", code)])
        table_end = 32 + 24 + len(b"hipv4-amdgcn-amd-amdhsa--gfx906")
        far = bytearray(good)
        struct.pack_into("<Q", far, 32, len(good) + 1)
        cases.append(("faroffset", bytes(far), 1, "Invalid offload bundler file"))
        long_size = bytearray(good)
        struct.pack_into("<Q", long_size, 40, (1 << 64) - 1)
        cases.append(("hugesize", bytes(long_size), 1, "Invalid offload bundler file"))
        long_id = bytearray(good)
        struct.pack_into("<Q", long_id, 48, 1 << 40)
        cases.append(("hugeid", bytes(long_id), 1, "Invalid offload bundler file"))
        cases.append(("truncatedtable", good[:table_end - 5], 1, "Invalid offload bundler file"))
        cases.append(("good", good, 0, None))
        for name, data, status, message in cases:
            host = host_with_raw_bundle(work, name, data)
            result = objdump(objdump_tool, host, env=env)
            check(result.returncode == status, f"bundle {name}: status {status}", result.stderr)
            if message:
                check(message in result.stderr, f"bundle {name}: message {message!r}", result.stderr)
            if status == 0 and name != "good":
                check(result.stdout == "", f"bundle {name}: nothing printed", result.stdout)

        # Damaged code objects given directly.
        headers = section_headers(code)
        note = [h for h in headers if h[1] == 7][-1]
        damaged = []
        for abi in (0, 4):
            patched = bytearray(code)
            patched[8] = abi
            damaged.append((f"abi{abi}", bytes(patched), f"Unrecognized abi version: {abi}"))
        patched = bytearray(code)
        struct.pack_into("<I", patched, note[2] + 4, 0xFFFFFFF0)
        damaged.append(("hugenote", bytes(patched), "Invalid code object note section"))
        patched = bytearray(code)
        struct.pack_into("<I", patched, note[2] + 8, 31)
        damaged.append(("notetype", bytes(patched), "Invalid code object note section"))
        patched = bytearray(code)
        patched[note[2] + 20:note[2] + 20 + 4] = b"\xc1\xc1\xc1\xc1"
        damaged.append(("badmsgpack", bytes(patched), "Invalid code object note section"))
        # A map header that claims 2^32 - 1 entries in a small document.
        patched = bytearray(code)
        patched[note[2] + 20:note[2] + 25] = b"\xdf\xff\xff\xff\xff"
        damaged.append(("hugemap", bytes(patched), "Invalid code object note section"))
        patched = bytearray(code)
        struct.pack_into("<Q", patched, 0x28, len(code) * 4)
        damaged.append(("farsections", bytes(patched), "Can't find dynamic symbol section"))
        for name, data, message in damaged:
            path = os.path.join(work, name + ".co")
            with open(path, "wb") as f:
                f.write(data)
            result = objdump(objdump_tool, path, env=env)
            check(result.returncode == 1, f"code object {name} fails", result.stderr)
            check(message in result.stderr, f"code object {name}: message {message!r}", result.stderr)

        # Every truncation of a code object ends in a status, never a signal.
        for length in list(range(0, 256, 16)) + list(range(256, len(code), max(1, len(code) // 97))):
            path = os.path.join(work, "cut.co")
            with open(path, "wb") as f:
                f.write(code[:length])
            result = objdump(objdump_tool, path, env=env)
            check(result.returncode in (0, 1), f"a code object cut at {length} bytes ends normally",
                  f"status {result.returncode}\n{result.stderr}")

        # Inputs that are not GPU code objects at all.
        result = objdump(objdump_tool, os.path.join(work, "missing.co"), env=env)
        check(result.returncode == 1 and "does not exist" in result.stderr, "a missing input", result.stderr)
        result = objdump(objdump_tool, objdump_tool, env=env)
        check(result.returncode == 1 and "Unrecognized machine: AMD x86-64 architecture" in result.stderr,
              "a host program without a fat binary", result.stderr)
        result = objdump(objdump_tool, a, env=env, clang=work)
        check(result.returncode == 1 and "Please specify clang path" in result.stderr, "no llvm-objdump",
              result.stderr)
        # Without QxLog's echo the failure still says what is missing.
        result = objdump(objdump_tool, a, env=env, clang=work, echo=False)
        check(result.returncode == 1 and f"Please specify clang path: {work}/llvm-objdump is missing" in result.stderr,
              "no llvm-objdump, said without the echo", result.stderr)
        result = objdump(objdump_tool, os.path.join(work, "missing.co"), env=env, echo=False)
        check(result.returncode == 1 and "does not exist" in result.stderr, "a missing input, said without the echo",
              result.stderr)
        check(os.listdir(tmpdir) == [], "failed runs remove their temporary directories", str(os.listdir(tmpdir)))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if FAILURES:
        sys.exit(f"{len(FAILURES)} check(s) failed")
    print("all checks passed")


if __name__ == "__main__":
    main()
