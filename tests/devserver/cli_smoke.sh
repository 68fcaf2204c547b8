#!/usr/bin/env bash
# The command-line program: --help, a refused option, --port 0 printing its port, a request, a
# second server refused on that port, and a clean stop on SIGTERM.
set -euo pipefail
server=$1
settings=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" --help | grep -q -- "--fault"
if "$server" --fault sometimes --settings "$settings" >/dev/null 2>&1; then
    echo "an unknown fault mode was accepted" >&2
    exit 1
fi

"$server" --port 0 --data "$work/data" --content "$work/none" --settings "$settings" \
    >"$work/out" 2>"$work/log" &
pid=$!
for _ in $(seq 1 100); do
    grep -q '^port [0-9]*$' "$work/out" && break
    sleep 0.1
done
port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/out")
[[ -n "$port" ]] || { echo "no port printed" >&2; cat "$work/log" >&2; exit 1; }
curl -sf "http://127.0.0.1:$port/check_connection?timestamp=1" | grep -q '"code":200'
# A second server on the same port stops with a reason instead of sharing it.
if "$server" --port "$port" --data "$work/data2" --content "$work/none" --settings "$settings" \
    >/dev/null 2>"$work/second"; then
    echo "a second server started on port $port" >&2
    exit 1
fi
grep -q "cannot listen on 127.0.0.1:$port: the port is in use" "$work/second"
kill -TERM "$pid"
wait "$pid"
grep -q "GET /check_connection 200 code 200" "$work/log"
[[ -f "$work/data/devserver.db" ]]
echo "cli smoke: ok"
