#!/usr/bin/env bash
# The web pack: the default pack with every WAV sound as Ogg Vorbis (the
# game finds "x.ogg" for "x.mp3" before "x.wav"), a sixth of the download,
# and the PNGs recompressed.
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
# Lossless: the same pixels in a fifth fewer bytes.
find "$out.tmp" -name '*.png' -print0 | xargs -0 -r -P "${JOBS:-$(nproc)}" -n 8 "$(dirname "$0")/squeeze-png.sh"
rm -rf "$out"
mv "$out.tmp" "$out"
touch "$out/.stamp"
