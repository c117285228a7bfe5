#!/usr/bin/env bash
# Speaks a lesson sound's text with espeak-ng into a 16-bit mono WAV at
# 16000 Hz (the lesson sounds of the demo course: clear speech, small files).
#
#   make_speech.sh TEXTFILE OUT.WAV
set -euo pipefail
# sox seeds its noise and dither the same way every time: same sources, same file.
export SOX_OPTS=-R
in=$1
out=$2
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
espeak-ng -v en-us -s 150 -w "$tmp/voice.wav" -f "$in"
sox "$tmp/voice.wav" -r 16000 -c 1 -b 16 "$tmp/out.wav"
mv "$tmp/out.wav" "$out"
