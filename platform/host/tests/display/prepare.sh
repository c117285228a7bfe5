#!/usr/bin/env bash
# Made once per run of the display suite, before its tests: the headless
# pictures the tests compare with (reference/, drawn by the reference
# program) and the demo installation they start from (demo/: the program
# folder and the class folder, two classes, the student Sam Student in the
# first and Pat Pupil in both; each test writes its own drive table), and
# one copy of the course CD (cd/) that the tests' drive tables all name, so
# that no test copies it again.
#
#   prepare.sh <reference program> <station tool> <folder> [<course CD folder>]
set -uo pipefail
reference=$1 station=$2 out=$3 cd_content=${4:-}
rm -rf "$out"
mkdir -p "$out/reference" "$out/demo/program" "$out/demo/class" "$out/demo/cd"
(cd "$out" && KESTRANE_REFERENCE_DIR="$out/reference" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  "$reference" >"$out/reference.log" 2>&1) || { cat "$out/reference.log"; echo "FAILED: the reference program"; exit 1; }
printf '[Drives]\r\nC=%s,fixed,KESTRANE\r\nD=%s,cdrom,VRANK1_WIN\r\nN=%s,remote,CLASSROOM\r\n' \
  "$out/demo/program" "$out/demo/cd" "$out/demo/class" >"$out/demo/program/DRIVES.INI"
printf '[PATH]\r\nCD=D:\\\r\nNET=N:\\\r\n' >"$out/demo/program/VRANK.INI"
export STATION_PASSWORD=demo
"$station" --program "$out/demo/program" install --admin-first Demo --admin-last Teacher >/dev/null &&
  code=$("$station" --program "$out/demo/program" add-class --first Demo --last Teacher --title "Demo Class" --time "9:00") &&
  "$station" --program "$out/demo/program" register --first Sam --last Student --class "$code" >/dev/null &&
  second=$("$station" --program "$out/demo/program" add-class --first Demo --last Teacher --title "Second Class" --time "10:00") &&
  "$station" --program "$out/demo/program" register --first Pat --last Pupil --class "$code" >/dev/null &&
  "$station" --program "$out/demo/program" join --first Pat --last Pupil --class "$second" >/dev/null ||
  { echo "FAILED: installing the demo"; exit 1; }
rmdir "$out/demo/cd"
if [[ -n $cd_content && -d $cd_content ]]; then
  cp -r "$cd_content" "$out/cd" || { echo "FAILED: copying the course CD"; exit 1; }
fi
echo "prepared $out"
