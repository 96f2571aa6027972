#!/usr/bin/env bash
# The web pack: the default pack with every WAV sound as Ogg Vorbis (the
# game finds "x.ogg" for "x.mp3" before "x.wav"), a sixth of the download.
set -euo pipefail
src=$1 out=$2 oggenc=$3
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp -a "$src/." "$out.tmp/"
rm -f "$out.tmp/.stamp"
find "$out.tmp" -name '*.wav' -print0 | while IFS= read -r -d '' wav; do
  "$oggenc" -Q -q 3 -o "${wav%.wav}.ogg" "$wav"
  rm -f "$wav"
done
rm -rf "$out"
mv "$out.tmp" "$out"
touch "$out/.stamp"
