#!/usr/bin/env bash
# The real program under Xvfb through ./scripts/run and the local server, driven as a parent
# would: sign in, the settings box (the language switched, both volumes), the profile box with
# its refresh, the help box, and clearing the caches past the grown-ups' gate.
#   boxes_script_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
source "$source_dir/tests/support/app_under_xvfb.sh"
main=Menu/Screens/MainMenu
settings=Menu/Boxes/Box_Settings/Panel
cat >"$work/steps.txt" <<STEPS
wait-for-shown Menu/Screens/LoginMenu 30
tap Menu/Screens/LoginMenu/LoginWithOthers
wait-for-shown Menu/Screens/LoginWithOthersMenu
tap Menu/Screens/LoginWithOthersMenu/Form/Username
type demo
tap Menu/Screens/LoginWithOthersMenu/Form/Password
type demo-password
tap Menu/Screens/LoginWithOthersMenu/Login
wait-for-shown $main 30
wait 4
tap $main/Settings
wait-for-shown Menu/Boxes/Box_Settings
tap $settings/Myanmar
wait 0.5
tap $settings/Music/Bar
tap $settings/SoundEffects/Bar
back
wait 1
tap $main/Profile
wait-for-shown Menu/Boxes/Box_MyProfile
tap Menu/Boxes/Box_MyProfile/Panel/Refresh
wait 1
back
wait-for-shown $main
wait 0.5
tap $main/Help
wait-for-shown Menu/Boxes/Box_CustomerService
back
wait 1
tap $main/Settings
wait-for-shown Menu/Boxes/Box_Settings
tap $settings/ClearCaches
wait-for-shown Menu/Boxes/Box_ParentalGate
wait-for-shown @gate-answer
tap @gate-answer
wait-for-shown Menu/Boxes/Box_Message
tap Menu/Boxes/Box_Message/Panel/OK
wait 1
back
wait-for-shown $main
quit
STEPS

under_xvfb "$source_dir/scripts/run" --script "$work/steps.txt" ||
    fail "the script did not run to its end"
grep -q 'Language changed to : Myanmar' "$work/out" || fail "the language did not change"
grep -q "The grown-ups' gate was answered" "$work/out" || fail "the gate was not answered"
grep -Eq 'GET : http://[^ ]*/user$' "$work/out" || fail "the profile was not refreshed"
[[ ! -e "$work/data/audio_groups.json" ]] || fail "the caches were not cleared"
[[ -e "$work/prefs.sqlite" ]] || fail "the profile store went with the caches"
echo "boxes script: ok"
