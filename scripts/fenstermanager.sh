#!/usr/bin/env bash
# A private X display with a real window manager (Xvfb and openbox), for the
# window tests that need one: focus, activation, frames and placement behave
# only there as on a desktop.
#
#   scripts/fenstermanager.sh PROGRAMM [ARGUMENTE...]
#
# runs the program with DISPLAY set to the new display and QT_QPA_PLATFORM=xcb
# and exits with its exit code; Xvfb and openbox end with it, however it
# ends. FENSTERMANAGER_GROESSE sets the screen, default 1024x768.
#
# Sourced, it offers the same as functions (scripts/screenshots.sh uses them):
#   fenstermanager_starten GROESSE ORDNER  sets FENSTERMANAGER_DISPLAY
#   fenstermanager_beenden
# ORDNER is a temporary folder of the caller for the logs and openbox's files.

fenstermanager_xvfb_pid=""
fenstermanager_openbox_pid=""
FENSTERMANAGER_DISPLAY=""

# Ends a process of ours: politely, then for sure.
fenstermanager_prozess_beenden() {
  local pid="$1"
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

fenstermanager_beenden() {
  fenstermanager_prozess_beenden "$fenstermanager_openbox_pid"
  fenstermanager_openbox_pid=""
  fenstermanager_prozess_beenden "$fenstermanager_xvfb_pid"
  fenstermanager_xvfb_pid=""
}

fenstermanager_starten() {
  local groesse="$1" ordner="$2"
  for programm in Xvfb openbox; do
    if ! command -v "$programm" >/dev/null; then
      echo "$programm fehlt (scripts/install-deps.sh installiert es)." >&2
      return 1
    fi
  done
  # Xvfb picks a free display itself and names it once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${groesse}x24" -nolisten tcp -noreset \
    3>"$ordner/display" >"$ordner/xvfb.log" 2>&1 &
  fenstermanager_xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$ordner/display" ] && break
    kill -0 "$fenstermanager_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -s "$ordner/display" ]; then
    echo "Xvfb ist nicht gestartet:" >&2
    cat "$ordner/xvfb.log" >&2
    return 1
  fi
  FENSTERMANAGER_DISPLAY=":$(tr -d '[:space:]' <"$ordner/display")"
  # openbox with its shipped configuration, not the user's; it names itself
  # ready by running the start command.
  mkdir -p "$ordner/openbox-config" "$ordner/openbox-cache"
  DISPLAY="$FENSTERMANAGER_DISPLAY" XDG_CONFIG_HOME="$ordner/openbox-config" \
    XDG_CACHE_HOME="$ordner/openbox-cache" \
    openbox --sm-disable --startup "touch $ordner/openbox-bereit" \
    >"$ordner/openbox.log" 2>&1 &
  fenstermanager_openbox_pid=$!
  for _ in $(seq 100); do
    [ -e "$ordner/openbox-bereit" ] && break
    kill -0 "$fenstermanager_openbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! [ -e "$ordner/openbox-bereit" ]; then
    echo "openbox ist nicht gestartet:" >&2
    cat "$ordner/openbox.log" >&2
    return 1
  fi
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  if [ $# -lt 1 ]; then
    echo "Aufruf: $0 PROGRAMM [ARGUMENTE...]" >&2
    exit 2
  fi
  groesse="${FENSTERMANAGER_GROESSE:-1024x768}"
  if ! [[ "$groesse" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]]; then
    echo "FENSTERMANAGER_GROESSE muss BREITExHOEHE sein, z. B. 1024x768." >&2
    exit 2
  fi
  fm_tmp="$(mktemp -d "${TMPDIR:-/tmp}/fuhrpark-fenstermanager.XXXXXX")"
  programm_pid=""
  fm_aufraeumen() {
    fenstermanager_prozess_beenden "$programm_pid"
    fenstermanager_beenden
    rm -rf "$fm_tmp"
  }
  trap fm_aufraeumen EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
  fenstermanager_starten "$groesse" "$fm_tmp"
  # In the background, so that a signal to this script reaches the trap at
  # once and the program is ended with the display.
  DISPLAY="$FENSTERMANAGER_DISPLAY" QT_QPA_PLATFORM=xcb "$@" &
  programm_pid=$!
  rc=0
  wait "$programm_pid" || rc=$?
  programm_pid=""
  exit "$rc"
fi
