#!/usr/bin/env bash
# Rewrites each PNG named in the same pixels with fewer bytes: zopflipng
# (a fifth smaller than the kit's PNGs), or optipng -o2 (a sixth, fifteen
# times faster) where zopflipng is missing or SD_WEB_PNG=fast asks for speed,
# as CI does. Zopfli is slow, so its results are kept in a cache outside the
# clone under the hash of the input, and a fast build takes them too.
set -euo pipefail
cache=${SD_WEB_PNG_CACHE:-${SD_WASM_CACHE:-/var/cache/schoolday-wasm}/png}
zopfli=1
if [ "${SD_WEB_PNG:-}" = fast ] || ! command -v zopflipng >/dev/null 2>&1; then zopfli=0; fi
mkdir -p "$cache"
for png in "$@"; do
  key=$(sha256sum "$png" | cut -c1-40)
  best="$cache/zopfli1-$key.png"
  if [ ! -f "$best" ] && [ $zopfli = 1 ]; then
    tmp=$(mktemp "$cache/.new-XXXXXX")
    # Lossless: even the colours under clear pixels stay, for the filtering at edges.
    zopflipng -y "$png" "$tmp" >/dev/null || cp "$png" "$tmp"
    [ "$(stat -c%s "$tmp")" -lt "$(stat -c%s "$png")" ] || cp "$png" "$tmp"
    mv -f "$tmp" "$best"
  fi
  if [ -f "$best" ]; then
    cp "$best" "$png"
  else
    optipng -quiet -o2 -strip all "$png"
  fi
done
