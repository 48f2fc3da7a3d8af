#!/usr/bin/env bash
# Sets everything up and starts the desktop program on a local embedded
# installation; the first run creates the databases with a demo fleet.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target tevano-fuhrpark fuhrpark-cli

export TEVANO_PUBLIC_DIR="${TEVANO_PUBLIC_DIR:-$PWD/lokal}"
cli=build/src/fuhrpark-cli
if [ ! -f "$TEVANO_PUBLIC_DIR/Tevano/Fuhrpini.txt" ]; then
  mkdir -p "$TEVANO_PUBLIC_DIR/Tevano"
  printf 'LOKAL/C\r\n' > "$TEVANO_PUBLIC_DIR/Tevano/Fuhrpini.txt"
fi
if [ ! -f "$TEVANO_PUBLIC_DIR/Tevano/Datenbk/FUHRPARK.GDB" ]; then
  echo "Lege die lokale Installation mit einem Demo-Fuhrpark an ..."
  "$cli" init-db
  "$cli" demo --fahrzeuge 250 --seed 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Kein Bildschirm gefunden (DISPLAY ist nicht gesetzt)." >&2
  echo "Ohne Bildschirm z. B.: xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec build/src/tevano-fuhrpark "$@"
