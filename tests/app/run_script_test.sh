#!/usr/bin/env bash
# scripts/run: its options, the address it hands the program, and that it leaves no server
# running however the program ends (it quits, crashes, is interrupted) or when there is no
# display. A stand-in program plays the app where the test needs to steer it; the real one
# runs under Xvfb at the end.
#   run_script_test.sh SOURCE_DIR DEVSERVER_PROGRAM APP_PROGRAM
set -euo pipefail
source_dir=$1
devserver=$2
app=$3
run="$source_dir/scripts/run"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# A server of this test still running (its data folder is unique to the test).
servers_left() { pgrep -f -- "--data $work/" || true; }
expect_no_server() {
    local left
    left=$(servers_left)
    [[ -z "$left" ]] || fail "$1: a server is still running: $left"
}

mkdir -p "$work/bin"
ln -s "$devserver" "$work/bin/lorra-devserver"
# The stand-in program: records its arguments, checks what it is given, then behaves as
# $STAND_IN asks.
cat >"$work/bin/lorra_venn" <<'EOF'
#!/usr/bin/env bash
printf '%s\n' "$@" >"$WORK/args"
server=""
while (($#)); do
    [[ "$1" == --server ]] && server=$2
    shift
done
if curl -s -o /dev/null --max-time 2 "$server/check_connection?timestamp=1"; then
    echo answered >"$WORK/server-state"
else
    echo silent >"$WORK/server-state"
fi
case "$STAND_IN" in
quit) exit 0 ;;
fail) exit 3 ;;
crash) kill -SEGV $$ ;;
# Runs until asked to end, as the real program does on SIGTERM.
wait)
    trap 'exit 0' TERM
    touch "$WORK/running"
    while :; do sleep 0.1; done
    ;;
check-reset)
    [[ ! -e "$WORK/prefs.sqlite" ]] || exit 10
    [[ ! -e "$WORK/data/songs.mp3" ]] || exit 11
    [[ -f "$WORK/data/devserver/devserver.db" ]] || exit 12
    exit 0
    ;;
esac
EOF
chmod +x "$work/bin/lorra_venn"

export WORK="$work" LORRA_RUN_BUILD="$work" LORRA_DEVSERVER_DATA="$work/data/devserver"
export LORRA_DATA_DIR="$work/data" LORRA_PREFS="$work/prefs.sqlite"
export DISPLAY=${DISPLAY:-:none} # the stand-in needs none

# --help lists the options.
help=$("$run" --help)
for option in --offline --fault --reset; do
    grep -q -- "$option" <<<"$help" || fail "--help does not list $option"
done

# No display: one line, status 1, no server.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$run" 2>&1)
status=$?
set -e
((status == 1)) || fail "no display: status $status"
[[ $(wc -l <<<"$out") -eq 1 ]] || fail "no display: more than one line: $out"
grep -q "no display" <<<"$out" || fail "no display: says $out"
expect_no_server "no display"

# The program quits: it was given the server's address (which answered), the shared settings
# and the arguments run did not take; its status is run's.
STAND_IN=quit "$run" --fault 500 --script steps.txt 2>"$work/err"
[[ $(cat "$work/server-state") == answered ]] || fail "the server did not answer the program"
grep -q '^--server$' "$work/args" || fail "no --server given"
grep -q '^http://127.0.0.1:[0-9][0-9]*$' "$work/args" || fail "no address given"
grep -qx -- "$source_dir/app/settings/desktop.json" "$work/args" || fail "no settings given"
grep -qx -- "--script" "$work/args" || fail "the program's own arguments were not passed"
grep -qx -- "--fault" "$work/args" && fail "run's own option reached the program"
grep -q "run: the local server's log is $work/data/devserver/devserver.log" "$work/err" ||
    fail "the log line is missing: $(cat "$work/err")"
expect_no_server "program quit"

set +e
STAND_IN=fail "$run" 2>/dev/null
status=$?
set -e
((status == 3)) || fail "the program's status 3 became $status"
expect_no_server "program failed"

# A crash.
set +e
STAND_IN=crash "$run" 2>/dev/null
status=$?
set -e
((status == 128 + 11)) || fail "crash: status $status"
expect_no_server "program crashed"

# Ctrl-C reaches the whole foreground group: run ends the program, then the server. (Run
# from here as a terminal would: in a group of its own, interrupts not ignored.)
rm -f "$work/running"
STAND_IN=wait python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setpgid(0, 0)
os.execv(sys.argv[1], sys.argv[1:])' "$run" 2>/dev/null &
runner=$!
for _ in $(seq 1 200); do
    [[ -e "$work/running" ]] && break
    sleep 0.05
done
[[ -e "$work/running" ]] || fail "the program did not start"
[[ -n "$(servers_left)" ]] || fail "no server while the program runs"
kill -INT -- "-$runner"
set +e
wait "$runner"
status=$?
set -e
((status == 0)) || fail "interrupted: status $status"
expect_no_server "interrupted"

# Offline: no server, and nothing at the address the program is given.
STAND_IN=quit "$run" --offline 2>/dev/null
[[ $(cat "$work/server-state") == silent ]] || fail "offline: something answered"
expect_no_server "offline"

# A reset removes the program's preferences and files, not the server's.
touch "$work/prefs.sqlite" "$work/data/songs.mp3"
STAND_IN=check-reset "$run" --reset 2>/dev/null || fail "reset: the stand-in found status $?"

# The real program under Xvfb quits after a second.
if command -v xvfb-run >/dev/null 2>&1; then
    rm -f "$work/bin/lorra_venn"
    ln -s "$app" "$work/bin/lorra_venn"
    # The script's own status: xvfb-run's reflects its clean-up too, and side-by-side runs of
    # xvfb-run -a race for one display number, so the search starts at a number of our own.
    ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n $((100 + $$ % 800)) \
        sh -c '"$0" "$@"; echo "run-exit-status=$?"' "$run" --quit-after 1 >"$work/out" 2>&1 || true
    grep -q '^run-exit-status=0$' "$work/out" || fail "the real program under Xvfb: $(cat "$work/out")"
    expect_no_server "the real program quit"
fi
echo "run script: ok"
