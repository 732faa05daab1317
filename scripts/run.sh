#!/usr/bin/env bash
# Installs what is missing, builds, and runs the system on the simulated control unit: unitsim,
# QYServer and Vistrel, in a runtime folder of their own. The server is set to the simulated
# unit's port, so it starts without its port prompt. When QYServer and Vistrel have both ended
# (Ctrl-C ends them), the simulated unit is stopped too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

bin="$PWD/build/bin"
com=9
export QY_RUNTIME_DIR="${QY_RUNTIME_DIR:-$PWD/build/run}"
mkdir -p -m 0700 "$QY_RUNTIME_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the windows run offscreen (QT_QPA_PLATFORM=offscreen)."
    export QT_QPA_PLATFORM=offscreen
fi

unit_log="$QY_RUNTIME_DIR/unitsim.out"
"$bin/unitsim" --com "$com" >"$unit_log" &
unit=$!
trap 'kill "$unit" 2>/dev/null || true; wait "$unit" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    grep -q "^COM$com " "$unit_log" 2>/dev/null && break
    kill -0 "$unit" 2>/dev/null || { echo "The simulated unit did not start." >&2; exit 1; }
    sleep 0.1
done
echo "Simulated unit: $(head -n 1 "$unit_log")"

"$bin/serverport" "$bin/QYServer.ini" "$com"
"$bin/QYServer" &
server=$!
"$bin/Vistrel" &
vistrel=$!
# Ctrl-C or a termination request ends both programs the orderly way (they save their files).
trap 'kill -TERM "$server" "$vistrel" 2>/dev/null || true' INT TERM
wait "$server" "$vistrel" || true
wait "$server" "$vistrel" 2>/dev/null || true
