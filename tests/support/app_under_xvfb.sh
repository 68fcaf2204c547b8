# Shared by the tests that run the whole app through ./scripts/run under Xvfb; sourced after
# `source_dir` and `build_dir` are set. Skips (77) without Xvfb; gives the run a fresh data
# folder, preference store and server data in $work, removed on exit.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "Xvfb is missing: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LORRA_RUN_BUILD=$build_dir LORRA_DATA_DIR=$work/data LORRA_PREFS=$work/prefs.sqlite \
       LORRA_DEVSERVER_DATA=$work/dev ASAN_OPTIONS=detect_leaks=0

# Runs the command under Xvfb with its output in $work/out and answers with the program's own
# status: xvfb-run's reflects its clean-up too, and side-by-side runs of xvfb-run -a race for
# one display number, so each search starts at a number of its own.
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
