#!/usr/bin/env bash
# Checks a built Debian package without installing it: lintian shows no
# error, the desktop entry and the AppStream data validate, and the package's
# fuhrpark-cli, unpacked into a temporary root, sets up a fresh local
# installation, fills a demo fleet and prints a report whose project it
# takes from the package's share folder.
#
#   scripts/paket-pruefen.sh PAKET.deb
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
  echo "Aufruf: $0 PAKET.deb" >&2
  exit 2
fi
paket="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tmp="$(mktemp -d "${TMPDIR:-/tmp}/fuhrpark-paket.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT

fehler() {
  echo "Paketprüfung: $*" >&2
  exit 1
}

# Errors fail, warnings are shown.
if ! lintian --tag-display-limit 0 "$paket" >"$tmp/lintian.txt" 2>&1; then
  if grep -q '^E: ' "$tmp/lintian.txt"; then
    cat "$tmp/lintian.txt" >&2
    fehler "lintian meldet Fehler."
  fi
fi
grep '^[WI]: ' "$tmp/lintian.txt" >&2 || true

wurzel="$tmp/wurzel"
dpkg-deb -x "$paket" "$wurzel"
desktop-file-validate "$wurzel"/usr/share/applications/*.desktop ||
  fehler "die .desktop-Datei ist ungültig."
appstreamcli validate --no-net "$wurzel"/usr/share/metainfo/*.metainfo.xml >"$tmp/as.txt" 2>&1 ||
  { cat "$tmp/as.txt" >&2; fehler "die AppStream-Daten sind ungültig."; }
for datei in usr/bin/tevano-fuhrpark usr/bin/fuhrpark-cli \
  usr/share/tevano-fuhrpark/Handbuch.pdf usr/share/tevano-fuhrpark/Handbuch.html \
  usr/share/tevano-fuhrpark/berichte/Termine.lst usr/share/man/man1/fuhrpark-cli.1.gz \
  usr/share/bash-completion/completions/fuhrpark-cli \
  usr/share/icons/hicolor/scalable/apps/tevano-fuhrpark.svg \
  usr/share/icons/hicolor/48x48/apps/tevano-fuhrpark.png; do
  [ -s "$wurzel/$datei" ] || fehler "$datei fehlt im Paket."
done
cli="$wurzel/usr/bin/fuhrpark-cli"

# The completion knows every command the program lists.
for befehl in $("$cli" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
  grep -qw -- "$befehl" "$wurzel/usr/share/bash-completion/completions/fuhrpark-cli" ||
    fehler "die Bash-Vervollständigung kennt den Befehl $befehl nicht."
  zcat "$wurzel/usr/share/man/man1/fuhrpark-cli.1.gz" | grep -q -- "^\\\\fB${befehl//-/\\\\-}\\\\fR" ||
    fehler "die Handbuchseite fuhrpark-cli(1) beschreibt den Befehl $befehl nicht."
done

# A fresh local installation, used from a folder that holds nothing of ours.
export TEVANO_PUBLIC_DIR="$tmp/oeffentlich/"
unset ISC_USER ISC_PASSWORD
mkdir -p "$TEVANO_PUBLIC_DIR/Tevano" "$tmp/irgendwo"
printf 'LOKAL/C\r\n' >"$TEVANO_PUBLIC_DIR/Tevano/Fuhrpini.txt"
cd "$tmp/irgendwo"
"$cli" init-db >"$tmp/cli.log" 2>&1 || { cat "$tmp/cli.log" >&2; fehler "init-db ist gescheitert."; }
"$cli" demo --fahrzeuge 20 --seed 1 >"$tmp/cli.log" 2>&1 ||
  { cat "$tmp/cli.log" >&2; fehler "demo ist gescheitert."; }

# The report's project comes from the package's share folder: a title set
# there (and nowhere else) shows in the report.
projekt="$wurzel/usr/share/tevano-fuhrpark/berichte/Termine.lst"
sed -i 's/"titel": "[^"]*"/"titel": "Termine aus dem Paket"/' "$projekt"
grep -q '"titel": "Termine aus dem Paket"' "$projekt" || fehler "Termine.lst hat keinen Titel."
"$cli" bericht Termine --pdf "$tmp/termine.pdf" --text "$tmp/termine.txt" >"$tmp/cli.log" 2>&1 ||
  { cat "$tmp/cli.log" >&2; fehler "bericht ist gescheitert."; }
[ -s "$tmp/termine.pdf" ] || fehler "der Bericht hat kein PDF geschrieben."
grep -q "Termine aus dem Paket" "$tmp/termine.txt" ||
  fehler "der Bericht verwendet nicht das Berichtsprojekt des Pakets."
echo "Paket geprüft: $(basename "$paket")"
