#!/usr/bin/env bash
# Makes a lesson movie of the demo course: a title card, then each sentence
# of TEXTFILE shown as a caption while espeak-ng speaks it, over a small
# moving drawing (content/lessons/movie_frames.py draws the pictures), as
# Motion-JPEG pictures with 16 kHz PCM narration in a QuickTime container,
# 200 x 150 at 10 frames a second, as long as the title card and the
# narration.
#
#   make_movie.sh TEXTFILE KIND FOLDER OUT.MOV
#
# KIND is HK, HG, RG or TO (the drawing and the stage on the title card),
# FOLDER the assignment's folder (its name on the title card). PYTHON names
# a Python with Pillow (default python3).
set -euo pipefail
# sox seeds its noise and dither the same way every time: same sources, same file.
export SOX_OPTS=-R
in=$1
kind=$2
folder=$3
out=$4
python=${PYTHON:-python3}
here=$(dirname "$0")
# Seconds of title card before the narration starts.
lead=1.5
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Each sentence is spoken on its own, so that its caption shows exactly
# while it is heard; the waves are joined after the title card's silence.
"$python" "$here/movie_frames.py" sentences "$in" > "$tmp/sentences.txt"
sox -n -r 16000 -c 1 -b 16 "$tmp/part000.wav" trim 0 "$lead"
durations=()
n=0
while IFS= read -r sentence; do
  n=$((n + 1))
  part=$(printf '%s/part%03d.wav' "$tmp" "$n")
  espeak-ng -v en-us -s 150 -w "$tmp/voice.wav" -- "$sentence"
  sox "$tmp/voice.wav" -r 16000 -c 1 -b 16 "$part"
  durations+=("$(sox --i -D "$part")")
done < "$tmp/sentences.txt"
[[ $n -gt 0 ]] || { echo "make_movie.sh: no sentence in $in" >&2; exit 1; }
sox "$tmp"/part*.wav "$tmp/narration.wav"
seconds=$(sox --i -D "$tmp/narration.wav")
frames=$(python3 -c "import math; print(math.ceil($seconds * 10) + 2)")
"$python" "$here/movie_frames.py" frames "$in" "$kind" "$folder" "$lead" "$frames" "$tmp/frames.rgb" "${durations[@]}"
gst-launch-1.0 -q filesrc location="$tmp/frames.rgb" \
  ! rawvideoparse width=200 height=150 format=rgb framerate=10/1 ! videoconvert ! video/x-raw,format=I420 \
  ! jpegenc quality=70 ! queue ! qtmux name=mux \
  ! filesink location="$tmp/movie.mov" \
  filesrc location="$tmp/narration.wav" ! wavparse ! audioconvert ! audio/x-raw,format=S16LE ! queue ! mux.
# The muxer stamps the time of making into the headers: cleared, so the
# same narration always makes the same file.
python3 "$here/../clear_movie_times.py" "$tmp/movie.mov"
mv "$tmp/movie.mov" "$out"
