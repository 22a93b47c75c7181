#!/bin/sh
# Installs the build tree into a staging directory and checks that every
# deliverable lands under the configured prefix with its exported interface.
set -eu
build=$1
prefix=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" > "$stage.log" 2>&1 || { cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root="$stage$prefix"

status=0
for f in bin/rocvorn bin/qxmgr bin/qxcoredump bin/qxcapture bin/qxflash bin/zmureg bin/qx-smi bin/qxobjdump bin/qxfatbinary bin/qx-virtual bin/qxlog-decode lib/libqxdmi.so.1 lib/libqxhal_commit.so lib/libqxutil.a \
         lib/libqxptxas.so include/qxmgr_protocol.h include/dmi_virtual.h \
         bin/sample bin/sample-async bin/sample-kernprof bin/sample-devprof bin/sample-xgmi bin/sample-pcie \
         bin/sample-codeprint; do
  if [ ! -e "$root/$f" ]; then
    echo "missing: $prefix/$f"
    status=1
  fi
done

# libqxdmi exports the dmi* functions under DMI_1 and nothing else.
others=$(readelf --dyn-syms -W "$root/lib/libqxdmi.so.1" |
  awk '$5 == "GLOBAL" && $7 != "UND" && $8 != "DMI_1" { print $8 }' | grep -v '^dmi[A-Za-z0-9_]*@@DMI_1$' || true)
if [ -n "$others" ]; then
  echo "libqxdmi exports more than dmi*@@DMI_1:"
  echo "$others"
  status=1
fi

# The commit-id library answers by its soname.
soname=$(readelf -d "$root/lib/libqxhal_commit.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [ "$soname" != "libqxhal_commit.so.1" ]; then
  echo "libqxhal_commit soname is '$soname'"
  status=1
fi
# The installed tree works from a copy elsewhere: every program starts and
# finds its libraries beside it, without the build tree.
copy=$(mktemp -d)
trap 'rm -rf "$stage" "$copy"' EXIT
cp -a "$root/." "$copy/"
for tool in qx-smi qx-virtual qxlog-decode qxflash zmureg qxcapture qxcoredump qxobjdump qxfatbinary; do
  rc=0
  (cd / && env -u LD_LIBRARY_PATH timeout 60 "$copy/bin/$tool" --help > "$copy/out" 2>&1) || rc=$?
  # A time-out (124) or a death by signal (129-192) means the program did
  # not run; its own failure statuses (255 for a missing device) are fine.
  if [ $rc -eq 124 ] || { [ $rc -gt 128 ] && [ $rc -le 192 ]; } \
     || grep -q "error while loading shared libraries" "$copy/out"; then
    echo "$prefix/bin/$tool does not run from a copy of the tree (status $rc):"
    cat "$copy/out"
    status=1
  fi
done
exit $status
