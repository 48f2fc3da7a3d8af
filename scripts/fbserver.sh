#!/usr/bin/env bash
# Starts or stops a private Firebird server for the server-mode tests.
#
#   fbserver.sh start DIR PORT   prints the environment lines to export
#   fbserver.sh stop DIR
#
# The server gets its own root folder (configuration, security database, lock
# files) under DIR, listens on 127.0.0.1:PORT only and knows one user whose
# password is made up anew at every start. Nothing of the machine's own
# Firebird installation is changed.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "Aufruf: $0 start|stop VERZEICHNIS [PORT]" >&2; exit 2; }

fbbin=$(command -v firebird || true)
[ -x /usr/sbin/firebird ] && fbbin=/usr/sbin/firebird
fbroot=""
for cand in /usr/lib/x86_64-linux-gnu/firebird/3.0 /usr/lib/aarch64-linux-gnu/firebird/3.0 /usr/lib/firebird/3.0; do
  [ -d "$cand/plugins" ] && fbroot=$cand && break
done

case "$cmd" in
start)
  port=${3:-30550}
  [ -n "$fbbin" ] && [ -n "$fbroot" ] || { echo "Firebird-Server ist nicht installiert" >&2; exit 1; }
  rm -rf "$dir"; mkdir -p "$dir/root" "$dir/lock" "$dir/data"
  root="$dir/root"
  for f in intl plugins lib firebird.msg plugins.conf UDF; do
    [ -e "$fbroot/$f" ] && ln -s "$(readlink -f "$fbroot/$f")" "$root/$f"
  done
  cat > "$root/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
ServerMode = Super
WireCrypt = Enabled
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
SecurityDatabase = $root/security3.fdb
CONF
  cat > "$root/databases.conf" <<CONF
security.db = $root/security3.fdb
CONF
  user=fbtest
  pass=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  # A fresh security database, created through the embedded engine.
  FIREBIRD=$root FIREBIRD_LOCK=$dir/lock isql-fb -q -user SYSDBA >/dev/null <<SQL
create database '$root/security3.fdb' user 'SYSDBA';
SQL
  FIREBIRD=$root FIREBIRD_LOCK=$dir/lock isql-fb -q -user SYSDBA "$root/security3.fdb" >/dev/null <<SQL
create user $user password '$pass' using plugin Srp;
commit;
grant create database to user $user;
commit;
SQL
  FIREBIRD=$root FIREBIRD_LOCK=$dir/lock nohup "$fbbin" >"$dir/server.log" 2>&1 &
  echo $! > "$dir/server.pid"
  for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    sleep 0.2
  done
  printf 'FB_TEST_SERVER=127.0.0.1/%s\nFB_TEST_DATADIR=%s\nFB_TEST_USER=%s\nFB_TEST_PASSWORD=%s\n' "$port" "$dir/data" "$user" "$pass"
  ;;
stop)
  if [ -f "$dir/server.pid" ]; then
    kill "$(cat "$dir/server.pid")" 2>/dev/null || true
    rm -f "$dir/server.pid"
  fi
  ;;
*) echo "Unbekannter Befehl: $cmd" >&2; exit 2 ;;
esac
