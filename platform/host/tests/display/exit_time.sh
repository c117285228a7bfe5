#!/usr/bin/env bash
# How long File > Exit takes on an X display: from the key that chooses Exit
# to the process gone, for the program of a given build, over several runs;
# prints each run and the median. Not a test (the display suite checks a
# bound); a measuring tool for the exit path.
#
#   exit_time.sh none|openbox <build folder> [runs] [display number]
# (KESTRANE_CD: the course CD folder, when the build has none of its own;
# KESTRANE_EXIT_WRAPPER: a command to run the program under, e.g. strace;
# KESTRANE_EXIT_WINDOWS=0: measure right after the login, nothing opened;
# KESTRANE_EXIT_SHOT=<file>: a dump of the screen (xwd) as Exit is chosen.)
#
# Each run: the demo installation on one Xvfb, the student logs in by
# keyboard, opens the windows a working session has open (the messages, the
# conference, the journal, the word processor and a writing assignment's
# lesson stage, whose video plays), opens the File menu and chooses Exit with
# the x key. The journal gets a line typed into it, so its save on the way
# out is part of the time; the run checks the line reached the disk.
set -uo pipefail
manager=$1 build=$(cd "$2" && pwd) runs=${3:-7} number=${4:-63}
display=:$number
work=$(mktemp -d /tmp/kestrane-exit.XXXXXX)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; }
trap 'cleanup; rm -rf "$work"' EXIT

# (-noreset: no reset, which refuses connections, as each tool leaves.)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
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
cp "$build/app/kestrane" "$work/program/kestrane"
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

# Writing > <letter>: a window of the Writing menu.
writing() { xdotool key alt+w; sleep 0.4; xdotool key "$1"; sleep 1.2; }
open_windows() {  # <main window> <run>
  local x y
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  # (The client corner below the menu bar: the layer's own frame, or a
  # window manager's outside the X window.)
  if [[ $manager == none ]]; then x=$((x + 4)) y=$((y + 22 + 18)); else y=$((y + 18)); fi
  writing m
  writing c
  writing w
  writing j
  xdotool type --delay 10 "exit run $2"
  sleep 0.3
  # Writing Assignments, the first assignment: its introduction's video.
  writing a
  xdotool mousemove $((x + 295)) $((y + 75)) click 1
  sleep 2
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
  if [[ ${KESTRANE_EXIT_WINDOWS:-1} != 0 ]]; then
    open_windows "$main" "$run"
  fi
  xdotool key alt+f
  sleep 0.5
  # What starting xdotool alone costs (it is in the measured time).
  before=$(date +%s%N); xdotool getwindowfocus >/dev/null; tool=$(( ($(date +%s%N) - before) / 1000000 ))
  [[ -n ${KESTRANE_EXIT_SHOT:-} ]] && xwd -silent -root >"$KESTRANE_EXIT_SHOT"
  start=$(date +%s%N)
  xdotool key x
  wait "$app" 2>/dev/null
  status=$?
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  if (( status != 0 )) || grep -q -i -E 'segmentation|abort|sanitizer' "$work/kestrane-$run.log"; then
    echo "run $run: the program ended with status $status:"; tail -5 "$work/kestrane-$run.log"
    exit 1
  fi
  echo "run $run: ${elapsed} ms (of which about ${tool} ms starting xdotool)"
  if [[ ${KESTRANE_EXIT_WINDOWS:-1} != 0 ]] && ! grep -r -q -a "exit run $run" "$work/class" "$work/program"; then
    echo "run $run: the journal's line was not saved"
    exit 1
  fi
  elapsed=$(( elapsed - tool ))
  times+=("$elapsed")
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END{print a[int((NR+1)/2)]}')
echo "median over $runs runs (window manager: $manager): ${median} ms from the key to the process gone"
