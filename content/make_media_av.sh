#!/usr/bin/env bash
# Makes the media center's sounds and interview movies:
#   make_media_av.sh MEDIADIR
# MEDIADIR is the CD's ...\RESOURCE\MEDIAC folder, where
# tools/mediaart/make_media.py has already drawn VIDEO/<name>.png.
#
#   AUDIO/*.wav   the 18 sound effects: tones and noise from sox, speech
#                 from espeak-ng (16-bit mono PCM, 22050 Hz, a few seconds)
#   VIDEO/*.MOV   the nine interviews: the speaker's picture with a spoken
#                 line, Motion-JPEG and PCM in a QuickTime container, made
#                 with gst-launch-1.0 (the container the movie device plays)
set -euo pipefail
# sox seeds its noise and dither the same way every time: same sources, same file.
export SOX_OPTS=-R
media=$1
audio="$media/AUDIO"
video="$media/VIDEO"
mkdir -p "$audio" "$video"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 22050 -c 1 -b 16)

speak() {  # speak OUT TEXT [VOICE]
  espeak-ng -v "${3:-en-us}" -s 150 -w "$tmp/speech.wav" "$2"
  sox "$tmp/speech.wav" "${fmt[@]}" "$1"
}
gap() { sox -n "${fmt[@]}" "$1" trim 0 "$2"; }

# Basketball game: bounces, then a buzzer.
parts=()
for i in 1 2 3 4 5; do
  sox -n "${fmt[@]}" "$tmp/b$i.wav" synth 0.06 sine 110 fade 0 0.06 0.05 vol 0.9
  gap "$tmp/g$i.wav" 0.2
  parts+=("$tmp/b$i.wav" "$tmp/g$i.wav")
done
sox -n "${fmt[@]}" "$tmp/buzz.wav" synth 0.7 square 220 vol 0.3
sox "${parts[@]}" "$tmp/buzz.wav" "$audio/basketb.wav"
# Rain forest: soft rain and bird calls.
sox -n "${fmt[@]}" "$tmp/rain.wav" synth 2.5 pinknoise lowpass 3000 vol 0.25
sox -n "${fmt[@]}" "$tmp/bird.wav" synth 0.15 sine 2400-3200 vol 0.4 pad 0.6 0.4 repeat 2
sox -m "$tmp/rain.wav" "$tmp/bird.wav" "$audio/rainfor.wav"
# Seashore: waves rising and falling.
sox -n "${fmt[@]}" "$audio/seashore.wav" synth 3 brownnoise tremolo 0.5 90 vol 0.6 fade 0.5 3 0.5
# Firefighters: a siren.
sox -n "${fmt[@]}" "$audio/fire.wav" synth 2.5 sine 600-1200 synth 2.5 sine fmod 0.8 vol 0.4 fade 0.1 2.5 0.3
# Roller coaster: a rising clatter and a scream of wind.
sox -n "${fmt[@]}" "$audio/rollerc.wav" synth 2.5 whitenoise lowpass 1200 tremolo 12 80 vol 0.5 fade 0.8 2.5 0.4
# Orchestra tuning: an A with its fifth, swelling.
sox -n "${fmt[@]}" "$audio/orchest.wav" synth 2.5 sawtooth 440 sawtooth 659 sine 220 lowpass 2000 vol 0.2 fade 0.8 2.5 0.6
# Baseball home run: the crack of the bat and a cheer.
sox -n "${fmt[@]}" "$tmp/crack.wav" synth 0.05 whitenoise highpass 2000 vol 0.5
sox -n "${fmt[@]}" "$tmp/cheer.wav" synth 1.8 pinknoise bandpass 1500 800 vol 0.5 fade 0.3 1.8 0.6
sox "$tmp/crack.wav" "$tmp/cheer.wav" "$audio/baseball.wav"
# Crash: a long burst of falling noise (long enough to be cut off).
sox -n "${fmt[@]}" "$audio/crash.wav" synth 3 whitenoise lowpass 4000 vol 0.8 fade 0 3 2.6
# Thunderstorm: a low rumble.
sox -n "${fmt[@]}" "$audio/thunder.wav" synth 3 brownnoise lowpass 300 vol 0.6 fade 0.05 3 2
# Flight check and countdown: speech.
speak "$audio/flight.wav" "Flight check. All systems are go."
speak "$audio/nasa.wav" "Five. Four. Three. Two. One. Lift off."
# Grandfather clock: tick, tock and a chime.
sox -n "${fmt[@]}" "$tmp/tick.wav" synth 0.03 square 1500 vol 0.3 pad 0 0.47 repeat 3
sox -n "${fmt[@]}" "$tmp/chime.wav" synth 1.5 sine 392 sine 784 fade 0 1.5 1.4 vol 0.5
sox "$tmp/tick.wav" "$tmp/chime.wav" "$audio/clock.wav"
# Parade: a drum beat under a little tune.
sox -n "${fmt[@]}" "$tmp/drum.wav" synth 0.1 brownnoise fade 0 0.1 0.09 pad 0 0.15 repeat 7
sox -n "${fmt[@]}" "$tmp/tune.wav" synth 0.25 square 523 vol 0.2 pad 0 0.25 repeat 3
sox -m "$tmp/drum.wav" "$tmp/tune.wav" "$audio/parade.wav"
# Playground, subway, swimming: noises of each.
sox -n "${fmt[@]}" "$audio/playgrou.wav" synth 2.5 pinknoise bandpass 2500 1500 tremolo 3 60 vol 0.4
sox -n "${fmt[@]}" "$audio/subway.wav" synth 3 brownnoise lowpass 600 tremolo 4 50 vol 0.7 fade 0.6 3 0.8
sox -n "${fmt[@]}" "$audio/swimming.wav" synth 2.5 whitenoise bandpass 800 600 tremolo 1.5 90 vol 0.5
# Taps: a slow bugle call.
sox -n "${fmt[@]}" "$tmp/t1.wav" synth 0.4 sawtooth 392 lowpass 1500 vol 0.3 fade 0.02 0.4 0.05
sox -n "${fmt[@]}" "$tmp/t2.wav" synth 0.4 sawtooth 523 lowpass 1500 vol 0.3 fade 0.02 0.4 0.05
sox -n "${fmt[@]}" "$tmp/t3.wav" synth 1.2 sawtooth 659 lowpass 1500 vol 0.3 fade 0.02 1.2 0.3
sox "$tmp/t1.wav" "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/t3.wav" "$audio/taps.wav"
# Wild animals: growls.
sox -n "${fmt[@]}" "$audio/animals.wav" synth 2 sawtooth 90-60 tremolo 25 70 lowpass 800 vol 0.5 fade 0.1 2 0.5

# The interviews: each speaker says a line about writing.
declare -A lines=(
  [1FB-LIB]="I learned to write by reading the writers I admired, then trying it myself."
  [1OB-LIB]="Look closely at one object for five minutes, and write down everything you notice."
  [1AI-LIB]="Your own life is full of stories. Start with a day you remember well."
  [1ST-LIB]="A good story tells what happened, and lets the reader see it."
  [1ST-LIB2]="Sometimes I just write without stopping, and find the idea afterwards."
  [1CE-LIB]="Writing is a kind of play. Try things out, and keep what works."
  [1RI-LIB]="Most of my ideas begin as a question I cannot stop asking."
  [1EV-LIB]="I write to find out what I really think."
  [1PS-LIB]="A single picture can give you a hundred things to write about."
)
for name in "${!lines[@]}"; do
  speak "$tmp/$name.wav" "${lines[$name]}"
  # Frames for the speech's length plus half a second, at 10 a second.
  frames=$(sox --i -D "$tmp/$name.wav" | awk '{ printf "%d", $1 * 10 + 5 }')
  gst-launch-1.0 -q filesrc location="$video/$name.png" ! pngdec ! videoconvert ! imagefreeze num-buffers="$frames" \
    ! video/x-raw,framerate=10/1 ! jpegenc ! queue ! mux. \
    filesrc location="$tmp/$name.wav" ! wavparse ! audioconvert ! audioresample \
    ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! queue ! mux. \
    qtmux name=mux ! filesink location="$tmp/$name.MOV"
  python3 "$(dirname "$0")/clear_movie_times.py" "$tmp/$name.MOV"
  mv "$tmp/$name.MOV" "$video/$name.MOV"
  rm -f "$video/$name.png"
done
