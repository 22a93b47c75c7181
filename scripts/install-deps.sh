#!/bin/sh
# Installs every Debian package the build and the tests use.  Idempotent:
# apt-get runs only when something is missing.
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config python3
googletest libgtest-dev libgmock-dev libbenchmark-dev
libreadline-dev libiberty-dev binutils-dev libncurses-dev zlib1g-dev
flex libfl-dev bison
llvm-14 llvm-14-runtime llvm-14-dev llvm-14-tools clang-14 libclang-rt-14-dev
libjsoncpp-dev libdrm-dev
util-linux procps
libgmp-dev libmpfr-dev libdfp-dev
libexpat1-dev liblzma-dev
libelf-dev libdw-dev
libmsgpack-cxx-dev
libssl-dev libpciaccess-dev uuid-dev
lld-14
dwz
gcc-multilib g++-multilib
python3-dev
systemtap-sdt-dev
libbabeltrace-dev libbabeltrace-ctf-dev babeltrace
tmux
libc6-dbg
"
# PE executables and DLLs with COFF symbols and export tables, for the
# COFF and PE readers' tests.
PACKAGES="$PACKAGES
gcc-mingw-w64-x86-64
"

# The compilers of the D, Modula-2 and Pascal test programs.
PACKAGES="$PACKAGES gdc gm2 fp-compiler"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing:$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
