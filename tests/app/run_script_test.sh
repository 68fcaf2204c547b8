#!/usr/bin/env bash
# scripts/run: its options, the address it hands the program, and that it leaves no server
# running however the program ends (it quits, crashes, is interrupted) or when there is no
# display; the server's port kept from run to run (another, said in one line, when it is taken);
# a start under the faults that swallow requests, and a wait that says its true time. A stand-in
# program plays the app where the test needs to steer it; the real one runs under Xvfb at the
# end: signed in on a first run, and on a second run with the same data a song that the first
# did not download is fetched and heard.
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
# The content the server hands out: two songs with timed lyrics, on a real MP3.
mkdir -p "$work/content/songs"
cp "$source_dir/tests/engine/audio/fixtures/steps12.mp3" "$work/content/songs/steps12.mp3"
python3 - "$work/content/catalog.json" <<'PY'
import json, sys
lyrics = "".join("[00:%02d]la la la line %d[00:%02d]\n" % (2 * k, k + 1, 2 * k + 2) for k in range(6))
group = "5cfe37850d9ec332716051d3"
songs = [{"id": "a000000000000000000000%02d" % k, "index": k, "audio_group_id": group,
          "title": title, "lyrics": lyrics, "audios": {"128kbps": "media:songs/steps12.mp3"}}
         for k, title in enumerate(["Sun Song", "Moon Song"])]
json.dump({"catalog": {"audio_group": [{"id": group, "index": 0, "slug": "songs", "title": "Songs"}],
                       "audio_content": songs}}, open(sys.argv[1], "w"))
PY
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

# The port is kept from run to run of the same data folder: the program keeps the song addresses
# that name it.
STAND_IN=quit "$run" 2>/dev/null
address=$(grep '^http://' "$work/args")
kept=${address##*:}
[[ $(cat "$work/data/devserver/port") == "$kept" ]] || fail "the port $kept is not kept"
STAND_IN=quit "$run" 2>"$work/err"
[[ $(grep '^http://' "$work/args") == "$address" ]] ||
    fail "a second run moved from $address to $(grep '^http://' "$work/args")"
if grep -q "of the last run" "$work/err"; then fail "a port change told without one: $(cat "$work/err")"; fi

# Another program holds the port: the server takes another, and run says so in one line.
python3 - "$kept" "$work/holding" <<'PY' &
import signal, socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(1)
open(sys.argv[2], "w").close()
signal.pause()
PY
holder=$!
for _ in $(seq 1 200); do
    [[ -e "$work/holding" ]] && break
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.05
done
[[ -e "$work/holding" ]] || fail "the port $kept could not be held for the test"
STAND_IN=quit "$run" 2>"$work/err"
kill "$holder"
wait "$holder" 2>/dev/null || true
moved=$(grep '^http://' "$work/args")
moved=${moved##*:}
[[ "$moved" != "$kept" ]] || fail "two programs on port $kept"
[[ $(cat "$work/server-state") == answered ]] || fail "the server on the new port did not answer"
[[ $(grep -c "of the last run" "$work/err") -eq 1 ]] || fail "the change was not told: $(cat "$work/err")"
grep "of the last run" "$work/err" | grep -q "port $kept .* port $moved" ||
    fail "the line does not name both ports: $(cat "$work/err")"
[[ $(cat "$work/data/devserver/port") == "$moved" ]] || fail "the new port $moved is not kept"
expect_no_server "port taken"

# The faults that swallow requests let the server start: the readiness check is not subject to
# them, while the program's own requests are.
for mode in drop timeout; do
    STAND_IN=quit "$run" --fault "$mode" 2>"$work/err" ||
        fail "--fault $mode: run did not start the program: $(cat "$work/err")"
    grep -q '^--server$' "$work/args" || fail "--fault $mode: no --server given"
    [[ $(cat "$work/server-state") == silent ]] || fail "--fault $mode: the fault did not hold"
    expect_no_server "--fault $mode"
done

# A server that never answers: run gives up at its limit and says how long it waited.
mkdir -p "$work/mute/bin"
cat >"$work/mute/bin/lorra-devserver" <<'PY'
#!/usr/bin/env python3
# Listens and takes connections, but never answers one.
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(16)
print("port %d" % s.getsockname()[1], flush=True)
held = []
while True:
    held.append(s.accept()[0])
PY
chmod +x "$work/mute/bin/lorra-devserver"
started=$(date +%s%N)
set +e
LORRA_RUN_BUILD="$work/mute" LORRA_RUN_SERVER_WAIT=2 STAND_IN=quit "$run" 2>"$work/err"
status=$?
set -e
took=$((($(date +%s%N) - started + 999999999) / 1000000000))
((status == 1)) || fail "a mute server: status $status"
said=$(sed -n 's/.*did not answer within \([0-9]*\) s.*/\1/p' "$work/err")
[[ -n "$said" ]] || fail "a mute server: $(cat "$work/err")"
((said >= 2 && said <= took)) || fail "a mute server: said $said s, waited $took s"
expect_no_server "a mute server"
set +e
LORRA_RUN_SERVER_WAIT=soon "$run" 2>/dev/null
status=$?
set -e
((status == 2)) || fail "a wait that is no number: status $status"

# A reset removes the program's preferences and files, not the server's.
touch "$work/prefs.sqlite" "$work/data/songs.mp3"
STAND_IN=check-reset "$run" --reset 2>/dev/null || fail "reset: the stand-in found status $?"

# The real program under Xvfb: it quits after a second; then a first run signs in and keeps the
# catalog, and a second run with the same data plays a song that the first did not download.
if command -v xvfb-run >/dev/null 2>&1; then
    rm -f "$work/bin/lorra_venn"
    ln -s "$app" "$work/bin/lorra_venn"
    # real_run NAME ARGS...: run with the output in $work/NAME.out, which must end with status 0.
    # The script's own status: xvfb-run's reflects its clean-up too, and side-by-side runs of
    # xvfb-run -a race for one display number, so the search starts at a number of our own.
    real_run() {
        local name=$1
        shift
        ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 800x1400x24" \
            sh -c '"$0" "$@"; echo "run-exit-status=$?"' "$run" "$@" >"$work/$name.out" 2>&1 || true
        grep -q '^run-exit-status=0$' "$work/$name.out" ||
            fail "the real program, $name: $(cat "$work/$name.out")"
        expect_no_server "the real program, $name"
    }
    real_run quick --quit-after 1

    cat >"$work/first.txt" <<'STEPS'
wait-for-shown Menu/Screens/LoginMenu 30
tap Menu/Screens/LoginMenu/LoginWithOthers
wait-for-shown Menu/Screens/LoginWithOthersMenu
tap Menu/Screens/LoginWithOthersMenu/Form/Username
type demo@lorra.test
tap Menu/Screens/LoginWithOthersMenu/Form/Password
type demo-password
tap Menu/Screens/LoginWithOthersMenu/Login
wait-for-shown Menu/Screens/MainMenu 30
# The toast that says the catalog has come.
wait-for Menu/Boxes/Box_Toast/Panel 30
quit
STEPS
    real_run first --reset --window 720x1280 --script "$work/first.txt"
    port=$(cat "$work/data/devserver/port")
    grep -q "127.0.0.1:$port/media/songs/steps12.mp3" "$work/data/audio_contents.json" ||
        fail "the first run kept no catalog that names the server's port $port"
    if ls "$work/data"/*.mp3 >/dev/null 2>&1; then fail "the first run downloaded a song"; fi

    # A dump every two seconds while the song plays: its position moves on.
    {
        cat <<'STEPS'
wait-for-shown Menu/Screens/MainMenu 30
tap Menu/Screens/MainMenu/Songs
wait-for-shown Menu/Screens/SongsListMenu
wait-for Menu/Screens/SongsListMenu/List/Content/AudioContentItem
tap Menu/Screens/SongsListMenu/List/Content/AudioContentItem
wait-for-shown Menu/Screens/SongDetailsMenu
STEPS
        for _ in 1 2 3 4 5; do printf 'wait 2\ndump\n'; done
        echo quit
    } >"$work/second.txt"
    real_run second --window 720x1280 --script "$work/second.txt"
    current='^Menu/Screens/SongDetailsMenu/Player/Current/Text .*"\([0-9][0-9]\):\([0-9][0-9]\)"$'
    positions=$(sed -n "s|$current|\1\2|p" "$work/second.out")
    [[ $(wc -l <<<"$positions") -eq 5 ]] ||
        fail "the song's position is not in every dump: $(cat "$work/second.out")"
    first_seen=$(head -n 1 <<<"$positions")
    last_seen=$(tail -n 1 <<<"$positions")
    ((10#$last_seen >= 2 && 10#$last_seen > 10#$first_seen)) ||
        fail "the song did not play on the second run: positions" $positions
    ls "$work/data"/*.mp3 >/dev/null 2>&1 || fail "the second run kept no song file"
fi
echo "run script: ok"
