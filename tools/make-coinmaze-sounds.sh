#!/usr/bin/env bash
# Generates the coin maze's sounds with sox (a Debian package) into
# examples/coinmaze/assets: four short effects and an eight-second music loop,
# about 60 KB in all. The results are committed; run again only to change them.
set -euo pipefail
cd "$(dirname "$0")/../examples/coinmaze/assets"
mkdir -p sfx music
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Effects: mono, 11025 Hz, 16 bits, faded so they start and end without a click.
# A coin: a short rising chirp (the game raises its pitch for coins in a row).
sox -n -r 11025 -b 16 -c 1 sfx/coin.wav synth 0.07 square 1320-1980 fade q 0.003 0.07 0.03 vol 0.25
# Caught: a falling wail.
sox -n -r 11025 -b 16 -c 1 sfx/caught.wav synth 0.7 sawtooth 660-110 fade q 0.01 0.7 0.3 vol 0.35
# Maze cleared: a quick rising arpeggio.
for note in C5 E5 G5 C6; do
  sox -n -r 11025 -b 16 -c 1 "$work/clear-$note.wav" synth 0.09 square "$note" fade q 0.003 0.09 0.02 vol 0.25
done
sox "$work"/clear-C5.wav "$work"/clear-E5.wav "$work"/clear-G5.wav "$work"/clear-C6.wav sfx/clear.wav
# Danger: a low throb that loops; 0.5 s holds whole periods of 55 Hz and of the 4 Hz tremolo.
sox -n -r 11025 -b 16 -c 1 sfx/danger.wav synth 0.5 sine 55 sine 110 remix - tremolo 4 90 vol 0.6

# Music: a bouncy bass and lead over 16 beats at 120 beats a minute, mono, 22050 Hz.
lead=(E4 G4 A4 G4 E4 D4 C4 D4 E4 G4 A4 C5 B4 A4 G4 D4)
bass=(C2 C2 G1 G1 A1 A1 F1 F1 C2 C2 G1 G1 A1 A1 G1 G1)
parts=()
for i in "${!lead[@]}"; do
  sox -n -r 22050 -c 1 "$work/l$i.wav" synth 0.5 pluck "${lead[$i]}" vol 0.4
  sox -n -r 22050 -c 1 "$work/b$i.wav" synth 0.5 square "${bass[$i]}" fade q 0.01 0.5 0.2 vol 0.12
  sox -m "$work/l$i.wav" "$work/b$i.wav" "$work/m$i.wav"
  parts+=("$work/m$i.wav")
done
sox "${parts[@]}" -C -1 music/theme.ogg
ls -l sfx music
