#!/usr/bin/env bash
# Puts the page beside the compiled game: the static files, the icons, the
# service worker with this build's file list and version, and gzip copies
# that the server sends to browsers that take them.
set -euo pipefail
page=$1 site=$2
mkdir -p "$site"
rm -f "$site"/schoolday.data "$site"/schoolday.data.gz # the one-part pack of earlier builds
for f in "$page"/*; do
  case "$f" in *.in) ;; *) cp "$f" "$site/" ;; esac
done
for s in 192 512; do
  if [ ! -f "$site/icon-$s.png" ] || [ "$page/icon.svg" -nt "$site/icon-$s.png" ]; then
    rsvg-convert -w "$s" -h "$s" "$page/icon.svg" -o "$site/icon-$s.png"
  fi
done
files=(index.html page.js schoolday.js schoolday.wasm pack-shell.json pack-shell.bin pack-rest.json pack-rest.bin
       pack-voices.json pack-voices.bin
       manifest.webmanifest icon.svg icon-192.png icon-512.png)
version=$(cd "$site" && cat "${files[@]}" | sha256sum | cut -c1-16)
list="'./'"
for f in "${files[@]}"; do list="$list, '$f'"; done
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|$list|" "$page/sw.js.in" > "$site/sw.js"
for f in "${files[@]}" sw.js; do
  [ "$site/$f.gz" -nt "$site/$f" ] || gzip -9 -n -c "$site/$f" > "$site/$f.gz"
done
