#!/bin/bash
# Translates one corpus kernel and checks its LLVM IR: accepted by the
# assembler and the verifier, compiled for two GPU generations, and matched
# against the FileCheck lines of the PTX file.  A file with EXPECT-ERROR
# lines must instead fail with each of those texts in its diagnostic.
# Usage: check_ir.sh <ptx_to_ll> <case.ptx> <work dir>
# Tools come from LLVM_AS, OPT, LLC and FILECHECK.
set -u
tool=$1
ptx=$2
work=$3
name=$(basename "$ptx" .ptx)
mkdir -p "$work"
wave=$(sed -n 's,^// WAVE: *,,p' "$ptx" | head -n 1)
wave=${wave:-wave64}
out="$work/$name.ll"
rm -f "$out"

if grep -q '^// EXPECT-ERROR:' "$ptx"; then
  if "$tool" gfx906 "$wave" "$ptx" "$out" 2> "$work/$name.err"; then
    echo "translating $name succeeded where it must fail"
    exit 1
  fi
  while IFS= read -r expected; do
    if ! grep -qF -- "$expected" "$work/$name.err"; then
      echo "the diagnostic lacks: $expected"
      cat "$work/$name.err"
      exit 1
    fi
  done < <(sed -n 's,^// EXPECT-ERROR: *,,p' "$ptx")
  exit 0
fi

"$tool" gfx906 "$wave" "$ptx" "$out" || exit 1
"$LLVM_AS" "$out" -o "$work/$name.bc" || exit 1
"$OPT" -passes=verify "$out" -S -o /dev/null || exit 1
for cpu in gfx906 gfx90a; do
  "$LLC" -mtriple=amdgcn-amd-amdhsa -mcpu=$cpu "$out" -o "$work/$name.$cpu.s" || exit 1
done
"$FILECHECK" --input-file "$out" "$ptx"
