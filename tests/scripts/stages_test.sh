#!/usr/bin/env bash
# The stage runner of scripts/test (scripts/stages.sh) on made-up stages: a failed stage does not
# stop the ones after it, a stage that needs a failed or skipped one is not run and says why, a
# stage made of several steps fails at its first failing step, every stage's output is shown and
# kept in its log, and the summary lists each stage, repeats the failures' first lines under the
# table and fails the run unless every stage passed.
# Usage: stages_test.sh SOURCE_DIR
set -euo pipefail
stages=$1/scripts/stages.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "stages test: $*" >&2
  failures=$((failures + 1))
}
# expect_line FILE REGEX WHAT: a line of FILE matches REGEX.
expect_line() {
  grep -qE "$2" "$1" || fail "$3 (no line matching /$2/ in $1)"
}
# has_row FILE REGEX: a row of FILE's summary table, its columns squeezed to one space each,
# matches REGEX from its start.
has_row() {
  sed -n '/^== summary/,/^$/p' "$1" | sed 's/  */ /g; s/ $//' | grep -qE "^$2"
}

# A run with every kind of stage. Each runs in a shell of its own, as scripts/test does.
cat >"$work/mixed" <<'RUN'
set -euo pipefail
source "$1"
stages_begin "$2/logs"
two_steps() {
  false
  echo "the step after a failing one ran"
}
noisy_failure() {
  for i in $(seq 30); do echo "error: broken part $i"; done
  return 3
}
stage "first" -- echo "the first stage speaks"
stage "broken build" -- noisy_failure
stage "tests of the build" "broken build" -- echo "must not run"
stage "after those tests" "tests of the build" -- echo "must not run either"
stage "independent" -- echo "runs after a failure"
stage "two steps" -- two_steps
stage "needs the first" "first" -- printf '100%% tests passed, 0 tests failed out of 7\n'
stage "quiet failure" -- sh -c 'for i in $(seq 40); do echo "line $i"; done; exit 1'
stage "unit tests" -- sh -c 'printf "%s\n" "[ RUN      ] Board.Counts" "board.cpp:50: Failure" \
  "Expected equality of these values:" "  board.count()" "    Which is: 3" "  4" \
  "[  FAILED  ] Board.Counts (0 ms)" "[----------] 1 test from Board" \
  "  1/9 Test  #5: Board.Counts ..................................***Failed    0.01 sec"; exit 8'
status=0
stages_summary || status=$?
exit $status
RUN
status=0
bash "$work/mixed" "$stages" "$work/mixed-run" >"$work/mixed.out" 2>&1 || status=$?
out=$work/mixed.out
logs=$work/mixed-run/logs

[ "$status" -eq 1 ] || fail "a run with failed stages exits with 1, not $status"
expect_line "$out" '^the first stage speaks$' "a stage's output is shown as it runs"
expect_line "$out" '^runs after a failure$' "a failed stage stops no independent stage after it"
if grep -q 'must not run' "$out"; then
  fail "a stage whose needed stage failed or did not run was run"
fi
if grep -q 'the step after a failing one ran' "$out"; then
  fail "a stage of several steps went on after its failing step"
fi
has_row "$out" 'first passed [0-9]+\.[0-9]' || fail "the first stage is not listed as passed with its seconds"
has_row "$out" 'broken build failed [0-9]+\.[0-9]' || fail "the broken build is not listed as failed"
has_row "$out" 'tests of the build not run - the broken build failed$' ||
  fail "a stage after a failed one does not say it was not run because that one failed"
has_row "$out" 'after those tests not run - the tests of the build did not run$' ||
  fail "a stage after one not run does not say so"
has_row "$out" 'two steps failed' || fail "the stage whose first step failed is not listed as failed"
has_row "$out" 'needs the first passed [0-9.]+ 100% tests passed, 0 tests failed out of 7$' ||
  fail "a passed stage's row lacks its test count"

summary=$(sed -n '/^== summary/,$p' "$out")
# Under the table: the failure's first 20 lines about it, not all 30; the tail of a failure whose
# lines say nothing recognisable.
grep -q '^== broken build failed: the first of its 30 lines about the failure' <<<"$summary" ||
  fail "the broken build's failure lines are not announced under the table"
grep -q '^error: broken part 20$' <<<"$summary" || fail "the failure's 20th line is not repeated"
if grep -q '^error: broken part 21$' <<<"$summary"; then
  fail "more than 20 failure lines are repeated"
fi
grep -q '^== quiet failure failed: the end of its output' <<<"$summary" ||
  fail "a failure with no recognisable line does not show the end of its output"
grep -q '^line 40$' <<<"$summary" || fail "the end of the quiet failure's output is not repeated"
if grep -q '^line 20$' <<<"$summary"; then
  fail "more than the last 20 lines of the quiet failure are repeated"
fi
# GoogleTest's message under its Failure line comes along, and ctest's row of dots is cut short.
unit=$(sed -n '/^== unit tests failed:/,/^$/p' <<<"$summary")
grep -q '^    Which is: 3$' <<<"$unit" || fail "a GoogleTest failure's message is not repeated with it"
if grep -q 'from Board' <<<"$unit"; then
  fail "lines after a GoogleTest failure's message are repeated"
fi
grep -q 'Board.Counts  ... \*\*\*Failed' <<<"$unit" || fail "ctest's row of dots is not cut short"
tail -n 1 "$out" | grep -q '^test: of 9 stages, 4 failed and 2 did not run$' ||
  fail "the run's last line does not count the failed and skipped stages: $(tail -n 1 "$out")"

[ "$(grep -c '^error: broken part' "$logs/broken-build.log")" -eq 30 ] || fail "the stage's log does not hold all its output"
[ -f "$logs/summary.txt" ] || fail "the table is not kept in summary.txt"
if [ -e "$logs/tests-of-the-build.log" ]; then
  fail "a stage not run left a log"
fi

# A run whose stages all pass, on top of an old run's logs.
cat >"$work/passing" <<'RUN'
set -euo pipefail
source "$1"
stages_begin "$2/logs"
stage "one" -- true
stage "two" "one" -- echo two
status=0
stages_summary || status=$?
exit $status
RUN
status=0
bash "$work/passing" "$stages" "$work/mixed-run" >"$work/passing.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "a run whose stages all passed exits with $status"
tail -n 1 "$work/passing.out" | grep -q '^test: all 2 stages passed$' || fail "a passing run does not say so last"
if [ -e "$logs/broken-build.log" ]; then
  fail "an earlier run's logs are kept beside this run's"
fi
if grep -q 'failed:' "$work/passing.out"; then
  fail "a passing run repeats failure lines"
fi

# A stage naming a need that has not come is a mistake in the script, not a stage not run.
status=0
bash -c 'set -euo pipefail; source "$1"; stages_begin "$2"; stage "b" "a" -- true' _ "$stages" "$work/order" \
  >"$work/order.out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a stage needing one that has not come exits with $status, not 2"
expect_line "$work/order.out" 'needs the stage a, which has not come before it' "the order mistake is not named"

if [ "$failures" -gt 0 ]; then
  echo "stages test: $failures checks failed; the mixed run printed:" >&2
  cat "$out" >&2
  exit 1
fi
echo "stages test: ok"
