#!/usr/bin/env bash
# Makes the sound effects of the opening screen and the desk with sox:
#   OWL.WAV      two soft hoots (the owl in the room)
#   LAMP.WAV     the click of a lamp switch
#   POPCORN.WAV  a handful of pops
#
#   make_sounds.sh OUTDIR      (the media center's AUDIO folder)
#
# 16-bit mono PCM at 22050 Hz, small and made afresh on every build.
set -euo pipefail
# sox seeds its noise and dither the same way every time: same sources, same file.
export SOX_OPTS=-R
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)

# A hoot: a falling tone with a little warble, faded in and out.
sox -n "${fmt[@]}" "$tmp/hoot.wav" synth 0.45 sine 430-360 synth 0.45 sine amod 6 30 fade q 0.06 0.45 0.2 vol 0.6
sox -n "${fmt[@]}" "$tmp/gap.wav" trim 0 0.18
sox "$tmp/hoot.wav" "$tmp/gap.wav" "$tmp/hoot.wav" "$out/OWL.WAV"

# A switch: a short bright tick over a burst of noise.
sox -n "${fmt[@]}" "$tmp/tick.wav" synth 0.025 square 1800 fade 0 0.025 0.02 vol 0.4
sox -n "${fmt[@]}" "$tmp/noise.wav" synth 0.04 brownnoise fade 0 0.04 0.035 vol 0.5
sox -m "$tmp/tick.wav" "$tmp/noise.wav" "$out/LAMP.WAV"

# Popcorn: short pops of noise, unevenly spaced.
parts=()
i=0
for gap in 0.05 0.21 0.09 0.30 0.04 0.16 0.11 0.26 0.07; do
  sox -n "${fmt[@]}" "$tmp/gap$i.wav" trim 0 "$gap"
  sox -n "${fmt[@]}" "$tmp/pop$i.wav" synth 0.03 whitenoise lowpass $((1500 + i * 300)) fade 0 0.03 0.025 vol 0.8
  parts+=("$tmp/gap$i.wav" "$tmp/pop$i.wav")
  i=$((i + 1))
done
sox "${parts[@]}" "$out/POPCORN.WAV"
