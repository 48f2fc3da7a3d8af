#!/usr/bin/env bash
# Photographs every window and page of the desktop program: builds a fresh
# local installation with a demo fleet in a temporary folder, starts the
# program with its photo tour (--bildschirmfotos) on a private Xvfb display
# with openbox as window manager and leaves one PNG per window, page and sub-page in DIR, including the
# report designer on the vehicle sheet, its print preview and the sheet's
# first page as printed (Bericht-Fahrzeug_Stammdaten-Seite1.png), and the
# list of the windows' frames on the screen (Fensterrahmen.txt, also
# printed). A window whose frame leaves the screen fails the tour.
#
#   scripts/screenshots.sh DIR
#
# Uses the programs in build/ or in $BUILD_DIR; builds nothing.
#   SCREENSHOT_SIZE      screen size, default 1280x800
#   SCREENSHOT_FAHRZEUGE vehicles of the demo fleet, default 60
#   SCREENSHOT_TIMEOUT   seconds the tour may take, default 180
# Exits non-zero when a window cannot be shown or a picture is missing, and
# leaves no process behind.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "Aufruf: $0 ZIELORDNER" >&2
  exit 2
fi
wurzel="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$wurzel/build}"
app="$build/src/tevano-fuhrpark"
cli="$build/src/fuhrpark-cli"
groesse="${SCREENSHOT_SIZE:-1280x800}"
fahrzeuge="${SCREENSHOT_FAHRZEUGE:-60}"
frist="${SCREENSHOT_TIMEOUT:-180}"

for programm in "$app" "$cli"; do
  if [ ! -x "$programm" ]; then
    echo "$programm fehlt; erst bauen (cmake --build build) oder BUILD_DIR setzen." >&2
    exit 1
  fi
done
if ! [[ "$groesse" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
  echo "SCREENSHOT_SIZE muss BREITExHOEHE sein, z. B. 1280x800 (nicht \"$groesse\")." >&2
  exit 2
fi
if ! [[ "$fahrzeuge" =~ ^[0-9]+$ ]] || ! [[ "$frist" =~ ^[1-9][0-9]*$ ]]; then
  echo "SCREENSHOT_FAHRZEUGE und SCREENSHOT_TIMEOUT müssen Zahlen sein." >&2
  exit 2
fi
# shellcheck source=scripts/fenstermanager.sh
. "$wurzel/scripts/fenstermanager.sh"
for programm in Xvfb openbox; do
  if ! command -v "$programm" >/dev/null; then
    echo "$programm fehlt (scripts/install-deps.sh installiert es)." >&2
    exit 1
  fi
done

mkdir -p "$1"
ziel="$(cd "$1" && pwd)"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/fuhrpark-fotos.XXXXXX")"
app_pid=""

aufraeumen() {
  fenstermanager_prozess_beenden "$app_pid"
  fenstermanager_beenden
  rm -rf "$tmp"
}
trap aufraeumen EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A local embedded installation of its own, as run.sh makes one.
export TEVANO_PUBLIC_DIR="$tmp/oeffentlich/"
unset ISC_USER ISC_PASSWORD
mkdir -p "$TEVANO_PUBLIC_DIR/Tevano"
printf 'LOKAL/C\r\n' >"$TEVANO_PUBLIC_DIR/Tevano/Fuhrpini.txt"
for befehl in "init-db" "demo --fahrzeuge $fahrzeuge --seed 1"; do
  # shellcheck disable=SC2086 # the command's words are meant to split
  if ! "$cli" $befehl >"$tmp/cli.log" 2>&1; then
    echo "fuhrpark-cli $befehl ist gescheitert:" >&2
    cat "$tmp/cli.log" >&2
    exit 1
  fi
done

# A private display with a window manager, as on a desktop: frames, focus
# and placement are the window manager's.
fenstermanager_starten "$groesse" "$tmp" || exit 1
display="$FENSTERMANAGER_DISPLAY"

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$app" --bildschirmfotos "$ziel" \
  >"$tmp/bilder.txt" 2>"$tmp/app.log" &
app_pid=$!
for _ in $(seq $((frist * 10))); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  echo "Der Rundgang ist nach $frist Sekunden nicht fertig; abgebrochen." >&2
  fenstermanager_prozess_beenden "$app_pid"
  app_pid=""
  cat "$tmp/app.log" >&2
  exit 1
fi
rc=0
wait "$app_pid" || rc=$?
app_pid=""
if [ "$rc" -ne 0 ]; then
  echo "Das Programm endete mit $rc:" >&2
  cat "$tmp/app.log" >&2
  exit 1
fi

anzahl=0
while IFS= read -r bild; do
  if ! [ -s "$bild" ]; then
    echo "Das Bild $bild fehlt oder ist leer." >&2
    exit 1
  fi
  anzahl=$((anzahl + 1))
done <"$tmp/bilder.txt"
if [ "$anzahl" -eq 0 ]; then
  echo "Das Programm hat kein Bild geschrieben:" >&2
  cat "$tmp/app.log" >&2
  exit 1
fi
# Where each window stood, frame included (x y width height).
if [ -s "$ziel/Fensterrahmen.txt" ]; then
  cat "$ziel/Fensterrahmen.txt"
fi
echo "$anzahl Bilder in $ziel"
