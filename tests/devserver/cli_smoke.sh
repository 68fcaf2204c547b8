#!/usr/bin/env bash
# The command-line program: --help, a refused option, --port 0 printing its port, a request, a
# second server refused on that port, a clean stop on SIGTERM, --log-level, --log-file and
# --remember-port.
set -euo pipefail
server=$1
settings=$2
work=$(mktemp -d)
pid=
trap 'if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT

# start NAME [OPTION…]: a server on a free port, its output in $work/NAME.out and NAME.log;
# sets pid and port.
start() {
    local name=$1
    shift
    "$server" --port 0 --data "$work/data" --content "$work/none" --settings "$settings" "$@" \
        >"$work/$name.out" 2>"$work/$name.log" &
    pid=$!
    for _ in $(seq 1 100); do
        grep -q '^port [0-9]*$' "$work/$name.out" && break
        sleep 0.1
    done
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/$name.out")
    [[ -n "$port" ]] || { echo "no port printed" >&2; cat "$work/$name.log" >&2; exit 1; }
}

stop() {
    kill -TERM "$pid"
    wait "$pid"
    pid=
}

"$server" --help | grep -q -- "--fault"
if "$server" --fault sometimes --settings "$settings" >/dev/null 2>&1; then
    echo "an unknown fault mode was accepted" >&2
    exit 1
fi

start first
curl -sf "http://127.0.0.1:$port/check_connection?timestamp=1" | grep -q '"code":200'
# A second server on the same port stops with a reason instead of sharing it.
if "$server" --port "$port" --data "$work/data2" --content "$work/none" --settings "$settings" \
    >/dev/null 2>"$work/second.log"; then
    echo "a second server started on port $port" >&2
    exit 1
fi
grep -q "cannot listen on 127.0.0.1:$port: the port is in use" "$work/second.log"
stop
grep -q "GET /check_connection 200 code 200" "$work/first.log"
[[ -f "$work/data/devserver.db" ]]

# --log-level warning leaves the request lines out.
start quiet --log-level warning
curl -sf "http://127.0.0.1:$port/check_connection?timestamp=1" | grep -q '"code":200'
stop
if grep -q "GET /check_connection" "$work/quiet.log"; then
    echo "a request line at --log-level warning" >&2
    exit 1
fi
# --remember-port with a damaged port file: a free port, kept for the next run.
echo "not a port" >"$work/data/port"
start remembered --remember-port
stop
[[ $(cat "$work/data/port") == "$port" ]] || { echo "port $port was not kept" >&2; exit 1; }
kept=$port
start again --remember-port
stop
[[ "$port" == "$kept" ]] || { echo "the kept port $kept was not asked again ($port)" >&2; exit 1; }
# --log-file takes the lines from standard error, and rolls the file over at its size.
start filed --log-file "$work/server.log" --log-max-bytes 4096
for _ in $(seq 1 60); do curl -sf "http://127.0.0.1:$port/check_connection" >/dev/null; done
stop
grep -q "GET /check_connection 200 code 200" "$work/server.log"
[[ -f "$work/server.1.log" && ! -s "$work/filed.log" ]] || {
    echo "--log-file did not roll over, or lines still went to standard error" >&2
    ls -l "$work" >&2
    exit 1
}
[[ $(stat -c %s "$work/server.log") -le 4096 && $(stat -c %s "$work/server.1.log") -le 4096 ]]
# Under a plain file, no log can be written.
if "$server" --port 0 --log-file "$work/filed.out/x.log" --data "$work/data" \
    --content "$work/none" --settings "$settings" >/dev/null 2>&1; then
    echo "a log file that cannot be written was accepted" >&2
    exit 1
fi
echo "cli smoke: ok"
