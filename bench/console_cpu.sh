#!/usr/bin/env bash
# The console at the pendulum's own pace, as it runs for months beside a pendulum: precessa
# --simulate --talk at real speed with its window on a 1920x1080 X server (Xvfb, with openbox as
# the window manager), first shown and then minimised. For each, after a settling time, prints the
# share of one core it used and its wake-ups a second (context switches of all its threads).
#
#   bench/console_cpu.sh [SECONDS] [BUILD]      (default 60 s each, build/)
#
# Needs Xvfb, openbox and xdotool (scripts/setup installs them). Not a test: the figures depend
# on the machine.
set -euo pipefail
seconds=${1:-60}
build=${2:-build}
settle=10
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "console_cpu: $tool is missing (scripts/setup installs it)" >&2; exit 2; }
done

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
  kill "${console:-}" "${wm:-}" "${xvfb:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

QT_QPA_PLATFORM=xcb "$build/precessa" --simulate --talk --data-dir "$work" >/dev/null 2>&1 &
console=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --pid "$console" --onlyvisible --name . 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "console_cpu: the console's window did not appear" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
# CPU ticks (user and system) and context switches of all the console's threads.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$console/stat"; }
switches() {
  cat /proc/"$console"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {n += $2} END {print n}'
}
measure() {
  sleep "$settle"
  local c0 s0 t0 c1 s1 t1
  c0=$(cpu_ticks) s0=$(switches) t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_ticks) s1=$(switches) t1=$(date +%s.%N)
  awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v what="$1" \
    'BEGIN {t = t1 - t0; printf "%-10s %5.2f %% of a core, %6.1f wake-ups a second (%.0f s)\n", what, 100 * c / hz / t, s / t, t}'
}

measure shown
xdotool windowminimize "$window"
measure minimised
