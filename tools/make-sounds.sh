#!/usr/bin/env bash
# Generates the example games' sounds with sox (a Debian package) into
# examples/GAME/assets: short effects and an eight-second music loop each.
# The results are committed; run again only to change them.
#   tools/make-sounds.sh demo|coinmaze
set -euo pipefail
game="${1:-}"
case "$game" in
  demo | coinmaze) ;;
  *) echo "usage: $0 demo|coinmaze" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/../examples/$game/assets"
mkdir -p sfx music
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# effect FILE RATE SYNTH...: a mono 16-bit effect, synthesised as the rest of
# the words say (faded, by the callers, so it starts and ends without a click).
effect() {
  local file="$1" rate="$2"
  shift 2
  sox -n -r "$rate" -b 16 -c 1 "$file" synth "$@"
}

# music FILE RATE QUALITY LEAD BASS: 16 beats at 120 beats a minute, mono,
# the notes of the arrays lead and bass mixed beat by beat. LEAD and BASS
# name each voice's sound: "INSTRUMENT EFFECTS..." (sox synth type, then
# its effects). QUALITY: the Ogg Vorbis quality.
music() {
  local file="$1" rate="$2" quality="$3"
  local -a leadSound bassSound parts=()
  read -r -a leadSound <<< "$4"
  read -r -a bassSound <<< "$5"
  local i
  for i in "${!lead[@]}"; do
    sox -n -r "$rate" -c 1 "$work/l$i.wav" synth 0.5 "${leadSound[0]}" "${lead[$i]}" "${leadSound[@]:1}"
    sox -n -r "$rate" -c 1 "$work/b$i.wav" synth 0.5 "${bassSound[0]}" "${bass[$i]}" "${bassSound[@]:1}"
    sox -m "$work/l$i.wav" "$work/b$i.wav" "$work/m$i.wav"
    parts+=("$work/m$i.wav")
  done
  sox "${parts[@]}" -C "$quality" "$file"
}

if [ "$game" = demo ]; then
  effect sfx/blip.wav 22050 0.12 sine 880-1320 fade q 0.005 0.12 0.06 vol 0.6
  effect sfx/burst.wav 22050 0.3 pinknoise fade q 0.005 0.3 0.25 vol 0.5
  # The hum loops: 0.5 s holds whole periods of 110 Hz and 220 Hz, so it joins seamlessly.
  effect sfx/hum.wav 22050 0.5 sine 110 sine 220 remix - vol 0.4
  # A plucked arpeggio over a bass line.
  lead=(C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4)
  bass=(C2 C2 C2 C2 A1 A1 A1 A1 F1 F1 F1 F1 G1 G1 G1 G1)
  music music/loop.ogg 44100 0 "pluck vol 0.5" "triangle fade q 0.01 0.5 0.1 vol 0.25"
else
  # A coin: a short rising chirp (the game raises its pitch for coins in a row).
  effect sfx/coin.wav 11025 0.07 square 1320-1980 fade q 0.003 0.07 0.03 vol 0.25
  # Caught: a falling wail.
  effect sfx/caught.wav 11025 0.7 sawtooth 660-110 fade q 0.01 0.7 0.3 vol 0.35
  # Maze cleared: a quick rising arpeggio.
  for note in C5 E5 G5 C6; do
    effect "$work/clear-$note.wav" 11025 0.09 square "$note" fade q 0.003 0.09 0.02 vol 0.25
  done
  sox "$work"/clear-C5.wav "$work"/clear-E5.wav "$work"/clear-G5.wav "$work"/clear-C6.wav sfx/clear.wav
  # Danger: a low throb that loops; 0.5 s holds whole periods of 55 Hz and of the 4 Hz tremolo.
  effect sfx/danger.wav 11025 0.5 sine 55 sine 110 remix - tremolo 4 90 vol 0.6
  # A bouncy bass and lead.
  lead=(E4 G4 A4 G4 E4 D4 C4 D4 E4 G4 A4 C5 B4 A4 G4 D4)
  bass=(C2 C2 G1 G1 A1 A1 F1 F1 C2 C2 G1 G1 A1 A1 G1 G1)
  music music/theme.ogg 22050 -1 "pluck vol 0.4" "square fade q 0.01 0.5 0.2 vol 0.12"
fi
ls -l sfx music
