#!/usr/bin/env bash
# Makes a lesson movie of the demo course: Motion-JPEG pictures (a moving
# test pattern, one per movie) with the narration of TEXTFILE spoken by
# espeak-ng, in a QuickTime container, as long as the narration.
#
#   make_movie.sh TEXTFILE PATTERN OUT.MOV
set -euo pipefail
# sox seeds its noise and dither the same way every time: same sources, same file.
export SOX_OPTS=-R
in=$1
pattern=$2
out=$3
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
espeak-ng -v en-us -s 150 -w "$tmp/voice.wav" -f "$in"
sox "$tmp/voice.wav" -r 16000 -c 1 -b 16 "$tmp/narration.wav"
seconds=$(sox --i -D "$tmp/narration.wav")
frames=$(python3 -c "import math; print(math.ceil($seconds * 10) + 2)")
gst-launch-1.0 -q videotestsrc num-buffers="$frames" pattern="$pattern" \
  ! video/x-raw,width=200,height=150,framerate=10/1 ! jpegenc quality=70 ! queue ! qtmux name=mux \
  ! filesink location="$tmp/movie.mov" \
  filesrc location="$tmp/narration.wav" ! wavparse ! audioconvert ! audio/x-raw,format=S16LE ! queue ! mux.
# The muxer stamps the time of making into the headers: cleared, so the
# same narration always makes the same file.
python3 "$(dirname "$0")/../clear_movie_times.py" "$tmp/movie.mov"
mv "$tmp/movie.mov" "$out"
