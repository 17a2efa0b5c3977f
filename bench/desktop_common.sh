# Shared by the desktop measurements (sourced, not run): a private Xvfb and number summaries.
#   start_xvfb WORK   starts Xvfb on a free display (1280 x 768, 24 bits), sets DISPLAY and
#                     xvfb_pid, and returns 1 when it does not come up
#   summary           reads numbers, one a line, and prints "median=M min=A max=B runs=N"
#   thread_cpu PID    prints "TID NS" for each thread of the process: its time on a CPU in ns (the
#                     first field of the thread's schedstat, finer than /proc/PID/stat's 10 ms ticks)
#   cpu_between A B   the ns of CPU the threads used between two thread_cpu listings in files A
#                     and B: a thread started in between counts from 0, and one that ended in
#                     between (its time went with it) is left out rather than subtracted

xvfb_pid=""

start_xvfb() {
  local work=$1
  if ! command -v Xvfb >/dev/null; then
    echo "Xvfb is not installed" >&2
    return 1
  fi
  # Xvfb picks a free display itself and writes its number once it accepts connections.
  # -noreset: the server would reset whenever its last client goes, refusing connections meanwhile
  # (the next launch, or the game starting while a poll of ours has just closed its own).
  Xvfb -displayfd 3 -screen 0 1280x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    grep -q . "$work/display" 2>/dev/null && break
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$work/display")"
  if [ "$DISPLAY" = ":" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY
}

stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
  return 0
}

summary() {
  sort -g | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print "median=none min=none max=none runs=0"; exit }
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "median=%.4g min=%.4g max=%.4g runs=%d\n", m, v[1], v[NR], NR }'
}

thread_cpu() {
  local file tid
  for file in /proc/"$1"/task/*/schedstat; do
    tid=${file#/proc/"$1"/task/}
    awk -v tid="${tid%/schedstat}" 'NF > 0 { print tid, $1 }' "$file" 2>/dev/null || true
  done
}

cpu_between() {
  awk 'NR == FNR { start[$1] = $2; next } NF == 2 { s += $2 - (($1 in start) ? start[$1] : 0) }
    END { printf "%.0f", s }' "$1" "$2"
}
