#!/usr/bin/env bash
# Builds the Debian package tevano-fuhrpark_VERSION_ARCH.deb with CPack in a
# build folder of its own and prints the package's path.
#
#   scripts/paket.sh
#
# PAKET_BUILD_DIR names another build folder (default build-paket/). A folder
# that is already configured is only brought up to date and packed, so
# test.sh packs its main build without compiling everything again; a new one
# is configured without tests and benchmarks. PAKET_JOBS limits the
# parallel compile jobs (default: all processors).
set -euo pipefail

wurzel="$(cd "$(dirname "$0")/.." && pwd)"
build="${PAKET_BUILD_DIR:-$wurzel/build-paket}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac

"$wurzel/scripts/install-deps.sh"

if [ ! -f "$build/CPackConfig.cmake" ]; then
  cmake -S "$wurzel" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFUHRPARK_BUILD_TESTS=OFF -DFUHRPARK_BUILD_BENCH=OFF >/dev/null
fi
# Build output to stderr: stdout carries only the package path.
cmake --build "$build" -j "${PAKET_JOBS:-$(nproc)}" >&2

ausgabe="$build/deb"
rm -rf "$ausgabe"
mkdir -p "$ausgabe"
(cd "$build" && cpack -G DEB -B "$ausgabe" >"$ausgabe/cpack.log" 2>&1) || {
  echo "cpack ist gescheitert:" >&2
  cat "$ausgabe/cpack.log" >&2
  exit 1
}
paket=$(find "$ausgabe" -maxdepth 1 -name 'tevano-fuhrpark_*.deb' -print -quit)
if [ -z "$paket" ]; then
  echo "cpack hat kein Paket geschrieben:" >&2
  cat "$ausgabe/cpack.log" >&2
  exit 1
fi
echo "$paket"
