# shellcheck shell=bash
# Stages for scripts/test, which sources this file: each check runs as a named stage whose output
# is shown as it runs and kept in a log of its own, a stage whose input an earlier stage failed to
# make is not run and says why, and stages_summary ends the run with a table of them all and the
# first lines of each failure.
#   stages_begin LOG_DIR                               empties LOG_DIR for this run's logs
#   stage NAME [NEEDED_STAGE...] -- COMMAND [ARG...]   runs COMMAND as the stage NAME
#   stages_summary                                     prints the table and the failures; returns
#                                                      1 when a stage failed or did not run

stage_logs=""
stage_names=()
declare -A stage_result=() stage_detail=() stage_seconds=()

stages_begin() {
  stage_logs=$1
  rm -rf "$stage_logs"
  mkdir -p "$stage_logs"
}

stage_log() {
  echo "$stage_logs/${1// /-}.log"
}

stage() {
  local name=$1 needs=() need
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    needs+=("$1")
    shift
  done
  if [ $# -lt 2 ] || [ -z "$stage_logs" ]; then
    echo "stage $name: usage: stage NAME [NEEDED_STAGE...] -- COMMAND, after stages_begin" >&2
    exit 2
  fi
  shift
  if [ -n "${stage_result[$name]+set}" ]; then
    echo "stage $name: a stage of that name has run already" >&2
    exit 2
  fi
  stage_names+=("$name")
  for need in "${needs[@]+"${needs[@]}"}"; do
    if [ -z "${stage_result[$need]+set}" ]; then
      echo "stage $name: needs the stage $need, which has not come before it" >&2
      exit 2
    fi
    if [ "${stage_result[$need]}" != passed ]; then
      stage_result[$name]="not run"
      stage_seconds[$name]=-
      if [ "${stage_result[$need]}" = failed ]; then
        stage_detail[$name]="the $need failed"
      else
        stage_detail[$name]="the $need did not run"
      fi
      echo "== $name: not run: ${stage_detail[$name]}"
      return 0
    fi
  done

  local log start status took
  log=$(stage_log "$name")
  start=${EPOCHREALTIME/[.,]/}
  echo "== $name"
  # In a subshell with errexit of its own, a function made of several steps stops at the first that
  # fails, which it would not do as the condition of an if or the left of a ||.
  set +e
  (set -e; "$@") 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  took=$((${EPOCHREALTIME/[.,]/} - start))
  stage_seconds[$name]=$(printf '%d.%d' $((took / 1000000)) $((took / 100000 % 10)))
  if [ "$status" -eq 0 ]; then
    stage_result[$name]=passed
  else
    stage_result[$name]=failed
  fi
  stage_detail[$name]=$(stage_counts "$log")
  echo "== $name: ${stage_result[$name]} (exit status $status, ${stage_seconds[$name]} s)"
}

# The closing count of the tests a stage ran, as its runner printed it (ctest, node's test runner).
stage_counts() {
  local line
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1 || true)
  if [ -z "$line" ]; then
    line=$(grep -E '^# (pass|fail) [0-9]+$' "$1" | tail -n 2 | sed 's/^# //' | paste -sd, - | sed 's/,/, /' || true)
  fi
  echo "$line"
}

# A log without colour codes and without CMake's status lines ("-- ... - Failed" of a probe of
# the compiler says nothing about a failure).
stage_plain_log() {
  sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$1" | grep -v '^-- ' || true
}

# The lines of a log that tell of a failure: the runners' and compilers' words for one, and
# after GoogleTest's "FILE:LINE: Failure" the message that says what was expected (up to its next
# "[" line). ctest's row of dots between a test's name and its result is cut short.
stage_failure_pattern='(^|[^A-Za-z])(FAILED|Failed|failed|Failure|[Ee]rror|ERROR|[Aa]ssert|[Aa]ssertion|Timeout|Exception|SUMMARY)([^A-Za-z]|$)|^[[:space:]]*not ok|^# fail [1-9]'
stage_failure_lines() {
  stage_plain_log "$1" | awk -v pattern="$stage_failure_pattern" -v most="$2" '
    message > 0 && !/^\[/ { print; message--; next }
    { message = 0 }
    $0 ~ pattern {
      if (shown == most) { exit }
      shown++
      print
      if (/: Failure$/) { message = 8 }
    }' | sed 's/\.\{4,\}/ ... /' || true
}

stages_summary() {
  local name log matching failed=0 not_run=0
  echo
  {
    echo "== summary (whole logs in $stage_logs/)"
    printf '%-28s %-8s %8s\n' stage result seconds
    for name in "${stage_names[@]}"; do
      printf '%-28s %-8s %8s  %s\n' "$name" "${stage_result[$name]}" "${stage_seconds[$name]}" \
        "${stage_detail[$name]}" | sed 's/ *$//'
    done
  } | tee "$stage_logs/summary.txt"

  # The first lines of each failure, so that the end of the log says what went wrong.
  for name in "${stage_names[@]}"; do
    case "${stage_result[$name]}" in
      passed) continue ;;
      "not run") not_run=$((not_run + 1)); continue ;;
    esac
    failed=$((failed + 1))
    log=$(stage_log "$name")
    matching=$(stage_plain_log "$log" | grep -cE "$stage_failure_pattern" || true)
    echo
    if [ "$matching" -gt 0 ]; then
      echo "== $name failed: the first of its $matching lines about the failure ($log)"
      stage_failure_lines "$log" 20
    else
      echo "== $name failed: the end of its output ($log)"
      stage_plain_log "$log" | tail -n 20 || true
      [ -s "$log" ] || echo "(it printed nothing)"
    fi
    # ctest's own list of the tests that failed, when more lines than those above crowded it out.
    if [ "$matching" -gt 20 ] && grep -q '^The following tests FAILED:' "$log"; then
      awk '/^The following tests FAILED:/ { on = 1; print; next } on && /^[[:space:]]/ { print; next } on { exit }' \
        "$log" | head -n 21 || true
    fi
  done

  echo
  if [ "$failed" -eq 0 ] && [ "$not_run" -eq 0 ]; then
    echo "test: all ${#stage_names[@]} stages passed"
    return 0
  fi
  echo "test: of ${#stage_names[@]} stages, $failed failed and $not_run did not run"
  return 1
}
