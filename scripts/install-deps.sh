#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: when everything is present it prints nothing and does nothing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  libfbclient2 firebird-dev firebird3.0-server-core firebird3.0-utils
  firebird3.0-server
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-svg-dev libgl-dev
  libqt6opengl6-dev libxkbcommon-dev qt6-translations-l10n
  libxlsxwriter-dev nlohmann-json3-dev zlib1g-dev libsodium-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils fonts-dejavu-core poppler-utils
  tzdata clang-format
  dpkg-dev fakeroot file lintian desktop-file-utils appstream
  openbox libical-dev libcurl4-openssl-dev python3-aiosmtpd python3-icalendar
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "Installiere Pakete: ${missing[*]}" >&2
$SUDO apt-get update -qq
# The Firebird server package must not start a system-wide server: the tests
# start their own on a port of their choosing.
echo 'firebird3.0-server shared/firebird/enabled boolean false' | $SUDO debconf-set-selections 2>/dev/null || true
echo 'firebird3.0-server shared/firebird/sysdba_password/first_install password masterkey' | $SUDO debconf-set-selections 2>/dev/null || true
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
