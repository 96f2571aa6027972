#!/usr/bin/env bash
# The one list of Debian packages the project needs; the README and CI both call this.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git clang-format ccache
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libpng-dev zlib1g-dev libdeflate-dev
  libbox2d-dev nlohmann-json3-dev libpugixml-dev libgtest-dev libgmock-dev
  libpixman-1-dev
  fonts-comfortaa espeak-ng
  xvfb xauth xdotool libx11-dev
  clang  # the asset kit's ThreadSanitizer run (scripts/ci-kit-tsan.sh)
  libclang-rt-14-dev  # libFuzzer and clang's sanitizer runtimes, for scripts/ci-fuzz.sh
  desktop-file-utils appstream dpkg-dev  # desktop files and the .deb (scripts/ci-package.sh)
  fonts-dejavu-core  # DejaVuSans.ttf, the font the label tests draw with (tests/engine/content)
  # browser build: compiler, Ogg sounds, smaller PNGs, icons, the browser for its tests
  emscripten vorbis-tools optipng librsvg2-bin chromium nodejs
  zopfli  # zopflipng: the web pack's PNGs, a few percent smaller than optipng's, same pixels
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm for the browser tests' driver, unless a node install already brings its own.
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
