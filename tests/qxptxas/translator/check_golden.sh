#!/bin/bash
# Translates a kernel and compares its LLVM IR byte for byte with the text
# kept beside it (<name>.ll next to <name>.ptx).  The kept text of a
# generated benchmark kernel pins the output while the translator is made
# faster: regenerate the kernel with
#   bench/qxptxas-translate.py BUILD_DIR --emit SIZE <name>.ptx
# and the text only when the output is meant to change.
# Usage: check_golden.sh <ptx_to_ll> <name.ptx> <work dir>
set -u
tool=$1
ptx=$2
work=$3
name=$(basename "$ptx" .ptx)
golden="${ptx%.ptx}.ll"
mkdir -p "$work"
out="$work/$name.ll"
rm -f "$out"
"$tool" gfx906 wave64 "$ptx" "$out" || exit 1
if ! cmp -s "$out" "$golden"; then
  echo "the IR of $name differs from $golden:"
  diff "$golden" "$out" | head -n 40
  exit 1
fi
