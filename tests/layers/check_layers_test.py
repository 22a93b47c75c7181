#!/usr/bin/env python3
"""Runs check-layers.py on small fixture trees under a temporary root."""
import os
import subprocess
import sys
import tempfile

SCRIPT = sys.argv[1]

# Each case: files of the tree, and the violation lines expected (empty: clean).
CASES = [
    ("downward includes are clean", {
        "platform/abi/records.h": "#pragma once\n",
        "platform/paths/paths.h": '#include "platform/abi/records.h"\n',
        "qxmgr/main.cc": '#include "platform/paths/paths.h"\n#include "util/file.h"\n',
        "util/file.h": "#pragma once\n",
        "tests/qxmgr/main_test.cc": '#include "qxmgr/main.h"\n#include "qx-smi/x.h"\n',
        "qxmgr/main.h": "", "qx-smi/x.h": "",
        "qxmgr/gen.cc": '#include "generated_table.h"\n#include <vector>\n#include "api.h"\n',
        "qxmgr/CMakeLists.txt": "add_custom_command(OUTPUT generated_table.h COMMAND gen)\n"
                                "add_library(qxmgrcore STATIC gen.cc device/${NAME}.cc)\n"
                                "target_include_directories(qxmgrcore PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/inc)\n",
        "qxmgr/inc/api.h": "",
    }, []),
    ("a system header in quotes, a project header in angle brackets", {
        "qxmgr/main.cc": '#include "bfd.h"\n#include <qxmgr/main.h>\n#include <vector>\n',
        "qxmgr/main.h": "",
    }, ['qxmgr/main.cc: includes "bfd.h", which is neither in the tree nor generated'
        " (a system header is included with <>)",
        "qxmgr/main.cc: includes the project header <qxmgr/main.h> with angle brackets"]),
    ("a tool compiles another component's source", {
        "qx-virtual/CMakeLists.txt": "add_executable(qx-virtual main.cc\n"
                                     "  ${PROJECT_SOURCE_DIR}/qx-smi/utils/logger.cc ../util/file.cc)\n",
        "tests/CMakeLists.txt": "add_executable(t ${PROJECT_SOURCE_DIR}/qxmgr/main.cc)\n",
    }, ["qx-virtual/CMakeLists.txt: qx-virtual compiles qx-smi/utils/logger.cc of qx-smi",
        "qx-virtual/CMakeLists.txt: qx-virtual compiles util/file.cc of util"]),
    ("platform includes a tool", {
        "platform/driver/port.cc": '#include "qxmgr/device/base.h"\n',
        "qxmgr/device/base.h": "",
    }, ["platform/driver/port.cc: platform includes qxmgr/device/base.h of qxmgr"]),
    ("the interface records include a layer above", {
        "platform/abi/records.h": '#include "platform/paths/paths.h"\n',
        "platform/paths/paths.h": "",
    }, ["platform/abi/records.h: abi includes platform/paths/paths.h of platform"]),
    ("the service includes the management tool", {
        "qxmgr/cmdserver.cc": '#include "qx-smi/mkfd/records.h"\n',
        "qx-smi/mkfd/records.h": "",
    }, ["qxmgr/cmdserver.cc: qxmgr includes qx-smi/mkfd/records.h of qx-smi"]),
    ("a public header's sibling resolves beside it", {
        "qx-smi/virtual/include/api.h": '#include "other.h"\n',
        "qx-smi/virtual/include/other.h": '#include "qxmgr/x.h"\n',
        "qxmgr/x.h": "",
    }, ["qx-smi/virtual/include/other.h: qx-smi includes qxmgr/x.h of qxmgr"]),
    ("a test sees both util namespaces through headers", {
        "tests/mixed_test.cc": '#include "tests/helper.h"\n#include "qxptxas/src/utils.h"\n',
        "tests/helper.h": '#include "util/misc.h"\n',
        "util/misc.h": "", "qxptxas/src/utils.h": "",
    }, ["tests/mixed_test.cc: sees the util namespaces of the tools' support library"
        " and of the PTX assembler"]),
    ("a library links a tool's library", {
        "platform/CMakeLists.txt": "add_library(qxplatform STATIC a.cc)\n"
                                   "target_link_libraries(qxplatform PUBLIC qxmgrcore)\n",
        "qxmgr/CMakeLists.txt": "add_library(qxmgrcore STATIC b.cc)\n"
                                "target_link_libraries(qxmgrcore PUBLIC qxplatform)\n",
    }, ["platform/CMakeLists.txt: qxplatform (platform) links qxmgrcore of qxmgr"]),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


failures = 0
for name, files, expected in CASES:
    status, lines = run(files)
    want_status = 1 if expected else 0
    if status != want_status or sorted(lines) != sorted(expected):
        failures += 1
        print(f"FAIL {name}: status {status} (want {want_status})\n  got {lines}\n  want {expected}")
sys.exit(1 if failures else 0)
