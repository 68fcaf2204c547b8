#!/usr/bin/env bash
# The real program under Xvfb through ./scripts/run and the local server's Facebook stand-in,
# with the web pages drawn inside the app (--simulated-web-view): the login screen's Facebook
# button, a demo person chosen in the dialog, the main screen, a share posted and rewarded, a
# second share cancelled, back on the main screen.
#   facebook_script_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
source "$source_dir/tests/support/app_under_xvfb.sh"

page=Menu/WebPage/Page
cat >"$work/steps.txt" <<STEPS
wait-for-shown Menu/Screens/LoginMenu 30
tap Menu/Screens/LoginMenu/FacebookLogin
wait-for $page/Form0 20
dump
tap $page/Form0
wait-for-shown Menu/Screens/MainMenu 30
wait 1
tap Menu/Screens/MainMenu/Share
wait-for-shown @gate-answer
tap @gate-answer
wait-for $page/Form1 20
dump
tap $page/Form0
wait-for-shown Menu/Boxes/Box_Message 20
dump
tap Menu/Boxes/Box_Message/Panel/OK
wait 1
tap Menu/Screens/MainMenu/Share
wait-for-shown @gate-answer
tap @gate-answer
wait-for $page/Form1 20
tap $page/Form1
wait 1
wait-for-shown Menu/Screens/MainMenu 10
quit
STEPS

under_xvfb "$source_dir/scripts/run" --simulated-web-view --script "$work/steps.txt" ||
    fail "login with Facebook, share, cancel a share"
grep -q "Continue as Aye Aye Mon" "$work/out" || fail "the login dialog offered no demo person"
grep -q "Share on Facebook" "$work/out" || fail "the share dialog was not shown"
grep -q "Box_Message/Panel/Description/Text.*50000" "$work/out" || fail "the first share was not rewarded"
if grep -q "access_token=EAAL\|EAAL[0-9a-f]\{8\}" "$work/out"; then
    fail "a Facebook token reached the output"
fi
echo "facebook script: ok"
