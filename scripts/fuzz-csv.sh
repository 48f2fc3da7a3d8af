#!/usr/bin/env bash
# Fuzzes the CSV reader for a bounded time (not part of CI).
#
#   scripts/fuzz-csv.sh [SEKUNDEN]      default 60
#
# Configures a build directory of its own with clang (build-fuzz, or
# FUZZ_BUILD_DIR), builds the libFuzzer target and runs it. A crash, a
# hang or a violated property ends the run with a non-zero exit code; the
# failing input is kept as crash-*/timeout-* in the build directory.
set -euo pipefail

wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$wurzel/build-fuzz}"
sekunden="${1:-60}"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ wurde nicht gefunden - der Fuzz-Test braucht clang." >&2
    exit 2
fi

CC=clang CXX=clang++ cmake -S "$wurzel" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFUHRPARK_BUILD_FUZZ=ON -DFUHRPARK_BUILD_TESTS=OFF -DFUHRPARK_BUILD_BENCH=OFF
cmake --build "$build" --target csvreader_fuzz -j "${JOBS:-2}"

# Seeds: byte 0 chooses separator, quote and trimming (see the target).
korpus="$build/fuzz/korpus-csv"
mkdir -p "$korpus"
saat() { printf "$2" >"$korpus/$1"; }
saat komma-quote '\x50a,b,c\r\n"x,y",z\n\n"a""b",c\n"a""",c\n"abc'
saat semikolon '\x51Kennzeichen;Betrag\r\nM-AB 1;"12,50"\r\n  a ;b\r'
saat utf8-bom '\x50\xef\xbb\xbf\xc3\x84rger,\xe2\x82\xac\n"",z'
saat utf16le '\x50\xff\xfea\x00,\x00"\x00b\x00"\x00\r\x00\n\x00'
saat ohne-trim '\x10  a , b \n"\n""\n'

cd "$build/fuzz"
exec ./csvreader_fuzz -max_total_time="$sekunden" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -artifact_prefix="$build/fuzz/" "$korpus"
