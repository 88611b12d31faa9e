#!/usr/bin/env bash
# Generates the demo's sounds with sox (a Debian package) into
# examples/demo/assets: two short effects, a hum for the circling sound and an
# eight-second music loop. The results are committed; run again only to change them.
set -euo pipefail
cd "$(dirname "$0")/../examples/demo/assets"
mkdir -p sfx music
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Effects: mono, 22050 Hz, 16 bits, faded so they start and end without a click.
sox -n -r 22050 -b 16 -c 1 sfx/blip.wav synth 0.12 sine 880-1320 fade q 0.005 0.12 0.06 vol 0.6
sox -n -r 22050 -b 16 -c 1 sfx/burst.wav synth 0.3 pinknoise fade q 0.005 0.3 0.25 vol 0.5
# The hum loops: 0.5 s holds whole periods of 110 Hz and 220 Hz, so it joins seamlessly.
sox -n -r 22050 -b 16 -c 1 sfx/hum.wav synth 0.5 sine 110 sine 220 remix - vol 0.4

# Music: a plucked arpeggio over a bass line, 120 beats a minute, 16 beats.
notes=(C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4)
bass=(C2 C2 C2 C2 A1 A1 A1 A1 F1 F1 F1 F1 G1 G1 G1 G1)
parts=()
for i in "${!notes[@]}"; do
  sox -n -r 44100 -c 1 "$work/n$i.wav" synth 0.5 pluck "${notes[$i]}" vol 0.5
  sox -n -r 44100 -c 1 "$work/b$i.wav" synth 0.5 triangle "${bass[$i]}" fade q 0.01 0.5 0.1 vol 0.25
  sox -m "$work/n$i.wav" "$work/b$i.wav" "$work/m$i.wav"
  parts+=("$work/m$i.wav")
done
sox "${parts[@]}" -C 0 music/loop.ogg
ls -l sfx music
