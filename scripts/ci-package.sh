#!/usr/bin/env bash
# CI: the desktop entry and the AppStream data validate, and the .deb installs
# with apt, puts the game in the menu, plays headless through the README's
# automation example, and removes cleanly, leaving only the player's data.
# Needs root (apt) and a configured build folder (BUILD_DIR, default build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
export DEBIAN_FRONTEND=noninteractive

fail() { echo "ci-package: $*" >&2; exit 1; }

cmake --build "$BUILD_DIR" -j"$(nproc)" --target schoolday app_icons default_assets
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "-- validators"
cmake --install "$BUILD_DIR" --prefix "$work/stage/usr" >/dev/null
desktop-file-validate "$work"/stage/usr/share/applications/*.desktop
appstreamcli validate --no-net "$work"/stage/usr/share/metainfo/*.metainfo.xml
for size in 48 64 96 128 256 512; do
  [ -s "$work/stage/usr/share/icons/hicolor/${size}x${size}/apps/schoolday.png" ] || fail "no ${size}px icon"
done
[ -s "$work/stage/usr/share/icons/hicolor/scalable/apps/schoolday.svg" ] || fail "no SVG icon"

echo "-- package"
rm -f "$BUILD_DIR"/schoolday_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(realpath "$(ls "$BUILD_DIR"/schoolday_*.deb | head -n 1)")
if dpkg-query -W -f='${Status}' schoolday 2>/dev/null | grep -q "install ok installed"; then
  fail "schoolday is already installed here; not touching it"
fi
apt-get install -y -qq "$deb" >/dev/null
# Whatever fails from here, the package does not stay behind.
trap 'apt-get remove -y -qq --purge schoolday >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
dpkg -L schoolday >"$work/files"
grep -q '^/usr/share/applications/.*\.desktop$' "$work/files" || fail "no menu entry installed"
grep -q '^/usr/share/icons/hicolor/scalable/apps/schoolday.svg$' "$work/files" || fail "no icon installed"
[ "$(command -v schoolday)" = /usr/bin/schoolday ] || fail "schoolday is not on PATH"

echo "-- play the installed game"
mkdir -p "$work/home"
printf 'step 6\nscene\ntap 568 320\nstep 1\nshot shot.png\nquit\n' |
  HOME="$work/home" XDG_DATA_HOME="" schoolday --headless --automation --seed 1 >"$work/answers" 2>"$work/log"
[ "$(wc -l <"$work/answers")" -eq 6 ] || fail "expected six answers: $(cat "$work/answers")"
if grep -v '"ok":true' "$work/answers"; then fail "a command failed"; fi
grep -q '"scene":"' "$work/answers" || fail "no scene answer"
grep -q "default pack: /usr/share/schoolday/assets" "$work/log" || fail "did not read the installed pack: $(head -n 3 "$work/log")"
if grep -q "missing asset" "$work/log"; then fail "assets missing: $(grep "missing asset" "$work/log" | head -n 3)"; fi
data="$work/home/.local/share/schoolday"
[ -s "$data/shot.png" ] || fail "no screenshot in the data folder"
[ -s "$data/settings.txt" ] || fail "no settings in the data folder"

echo "-- remove"
apt-get remove -y -qq --purge schoolday >/dev/null
while read -r f; do
  [ -d "$f" ] && continue
  [ -e "$f" ] && fail "left behind: $f"
done <"$work/files"
[ ! -e /usr/share/schoolday ] || fail "left behind: /usr/share/schoolday"
[ -s "$data/settings.txt" ] || fail "the player's data folder went with the package"
echo "ci-package: the package installs, plays and removes cleanly"
