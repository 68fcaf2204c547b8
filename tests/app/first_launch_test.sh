#!/usr/bin/env bash
# The whole app as a user meets it, through ./scripts/run and the local server under Xvfb: a
# first launch shows the login screen; registering leads to the main screen; a second launch
# goes straight to the main screen without the login. No password is left on the device.
#   first_launch_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "Xvfb is missing: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LORRA_RUN_BUILD=$build_dir LORRA_DATA_DIR=$work/data LORRA_PREFS=$work/prefs.sqlite \
       LORRA_DEVSERVER_DATA=$work/dev ASAN_OPTIONS=detect_leaks=0
password=secret-word-1

cat >"$work/first.txt" <<STEPS
wait-for-shown Menu/Screens/LoginMenu 30
tap Menu/Screens/LoginMenu/LoginWithOthers
wait-for-shown Menu/Screens/LoginWithOthersMenu
tap Menu/Screens/LoginWithOthersMenu/CreateAccount
wait-for-shown Menu/Screens/RegisterMenu
tap Menu/Screens/RegisterMenu/Form/Name
type Aye Aye
tap Menu/Screens/RegisterMenu/Form/Username
type ayeaye77
tap Menu/Screens/RegisterMenu/Form/Email
type ayeaye77@example.mm
tap Menu/Screens/RegisterMenu/Form/Password
type $password
tap Menu/Screens/RegisterMenu/Form/ConfirmPassword
type $password
tap Menu/Screens/RegisterMenu/Register
wait-for-shown Menu/Screens/MainMenu 30
quit
STEPS
cat >"$work/second.txt" <<'STEPS'
wait-for-shown Menu/Screens/MainMenu 30
quit
STEPS

# The program's own status: xvfb-run's reflects its clean-up too, and side-by-side runs of
# xvfb-run -a race for one display number, so each search starts at a number of its own.
under_xvfb() {
    xvfb-run -a -n $((100 + $$ % 800)) sh -c '"$0" "$@"; echo "run-exit-status=$?"' "$@" \
        >"$work/out" 2>&1 || true
    grep -q '^run-exit-status=0$' "$work/out"
}
fail() {
    echo "FAIL: $1" >&2
    cat "$work/out" >&2 || true
    exit 1
}
under_xvfb "$source_dir/scripts/run" --script "$work/first.txt" ||
    fail "first launch: login screen, registration, main screen"
for f in "$work"/prefs.sqlite*; do
    if grep -aq -- "$password" "$f"; then fail "the password is stored in $f"; fi
done
under_xvfb "$source_dir/scripts/run" --script "$work/second.txt" ||
    fail "second launch: straight to the main screen"
echo "first launch: ok"
