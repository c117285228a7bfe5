#!/usr/bin/env bash
# How long File > Exit takes on an X display: from the key that chooses Exit
# to the process gone, for the program of a given build, over several runs;
# prints each run and the median. Not a test (the display suite checks a
# bound); a measuring tool for the exit path.
#
#   exit_time.sh none|openbox <build folder> [runs] [display number]
# (KESTRANE_CD: the course CD folder, when the build has none of its own;
KESTRANE_EXIT_WRAPPER: a command to run the program under, e.g. strace.)
#
# Each run: a fresh Xvfb, the demo installation, the student logs in by
# keyboard, opens the File menu and chooses Exit with the x key.
set -uo pipefail
manager=$1 build=$(cd "$2" && pwd) runs=${3:-7} number=${4:-63}
display=:$number
work=$(mktemp -d /tmp/kestrane-exit.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap 'cleanup; rm -rf "$work"' EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
if [[ $manager == openbox ]]; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
fi

mkdir -p "$work/program" "$work/cd" "$work/class"
cp "$build/shell/kestrane" "$work/program/kestrane"
cp -r "${KESTRANE_CD:-$build/content/cd}/." "$work/cd/"
printf '[Drives]\r\nC=%s,fixed,KESTRANE\r\nD=%s,cdrom,VRANK1_WIN\r\nN=%s,remote,CLASSROOM\r\n' \
  "$work/program" "$work/cd" "$work/class" >"$work/program/DRIVES.INI"
printf '[PATH]\r\nCD=D:\\\r\nNET=N:\\\r\n' >"$work/program/VRANK.INI"
station=$build/tools/station/kestrane_station
export STATION_PASSWORD=demo
"$station" --program "$work/program" install --admin-first Demo --admin-last Teacher >/dev/null
code=$("$station" --program "$work/program" add-class --first Demo --last Teacher --title "Demo Class" --time "9:00")
"$station" --program "$work/program" register --first Sam --last Student --class "$code" >/dev/null
unset STATION_PASSWORD

wait_window() {
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  return 1
}

times=()
cd "$work/program"
for run in $(seq "$runs"); do
  ASAN_OPTIONS=detect_leaks=0 ${KESTRANE_EXIT_WRAPPER:-} ./kestrane >"$work/kestrane-$run.log" 2>&1 &
  app=$!
  main=$(wait_window Kestrane) || { echo "run $run: no main window"; exit 1; }
  login=$(wait_window Login) || { echo "run $run: no login dialog"; exit 1; }
  sleep 0.3
  xdotool type --delay 10 "Sam"; xdotool key Tab; xdotool type --delay 10 "Student"; xdotool key Tab
  xdotool type --delay 10 "demo"; xdotool key Return
  for _ in $(seq 200); do [[ -z $(xdotool search --onlyvisible --name '^Login$' 2>/dev/null) ]] && break; sleep 0.05; done
  sleep 1
  xdotool key alt+f
  sleep 0.5
  # What starting xdotool alone costs (it is in the measured time).
  before=$(date +%s%N); xdotool getwindowfocus >/dev/null; tool=$(( ($(date +%s%N) - before) / 1000000 ))
  start=$(date +%s%N)
  xdotool key x
  wait "$app" 2>/dev/null
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  echo "run $run: ${elapsed} ms (of which about ${tool} ms starting xdotool)"
  elapsed=$(( elapsed - tool ))
  times+=("$elapsed")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
echo "median over $runs runs (window manager: $manager): ${median} ms from the key to the process gone"
