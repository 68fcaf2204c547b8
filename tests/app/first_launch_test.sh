#!/usr/bin/env bash
# The whole app as a user meets it, through ./scripts/run and the local server under Xvfb: a
# first launch shows the login screen; registering with a name typed in Myanmar leads to the main
# screen, which shows the name in the display form of the Myanmar font; a second launch goes
# straight to the main screen without the login. No password is left on the device.
#   first_launch_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
source "$source_dir/tests/support/app_under_xvfb.sh"
password=secret-word-1

cat >"$work/first.txt" <<STEPS
wait-for-shown Menu/Screens/LoginMenu 30
tap Menu/Screens/LoginMenu/LoginWithOthers
wait-for-shown Menu/Screens/LoginWithOthersMenu
tap Menu/Screens/LoginWithOthersMenu/CreateAccount
wait-for-shown Menu/Screens/RegisterMenu
tap Menu/Screens/RegisterMenu/Form/Name
type အေးအေး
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
wait 1
dump
quit
STEPS
cat >"$work/second.txt" <<'STEPS'
wait-for-shown Menu/Screens/MainMenu 30
quit
STEPS

under_xvfb "$source_dir/scripts/run" --script "$work/first.txt" ||
    fail "first launch: login screen, registration, main screen"
# "အေး" shaped for the Myanmar font: U+E031 U+E021 U+E038, never the typed code points.
grep -a "^Menu/Screens/MainMenu/.*\"$(printf '\356\200\261\356\200\241\356\200\270')" "$work/out" \
    >/dev/null || fail "the main screen does not show the Myanmar name in its display form"
for f in "$work"/prefs.sqlite*; do
    if grep -aq -- "$password" "$f"; then fail "the password is stored in $f"; fi
done
under_xvfb "$source_dir/scripts/run" --script "$work/second.txt" ||
    fail "second launch: straight to the main screen"
echo "first launch: ok"
