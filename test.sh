#!/usr/bin/env bash
# Sets everything up and runs every test, the server-mode tests included.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# Every C++ file is formatted as .clang-format says.
find src tests bench fuzz werkzeuge \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

# A private Firebird server on a free loopback port for the server-mode tests.
port=""
for p in $(seq 30550 30650); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then port=$p; break; fi
done
[ -n "$port" ] || { echo "Kein freier Port für den Test-Server" >&2; exit 1; }
work=$(mktemp -d)
trap './scripts/fbserver.sh stop "$work/fbserver"; rm -rf "$work"' EXIT
./scripts/fbserver.sh start "$work/fbserver" "$port" > "$work/server.env"
set -a
# shellcheck disable=SC1091
. "$work/server.env"
set +a
export FUHRPARK_SERVERTESTS=1

ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"

# The Debian package, packed from the main build (no second compile), and
# its fuhrpark-cli run from the unpacked tree against a fresh installation.
paket=$(PAKET_BUILD_DIR=build ./scripts/paket.sh | tail -n 1)
./scripts/paket-pruefen.sh "$paket"
