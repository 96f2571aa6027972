#!/usr/bin/env bash
# Builds the browser game into $WEB_BUILD_DIR/site (default build-web/site):
# the native asset kit makes the pack (in $BUILD_DIR, default build), the
# wasm libraries come from the shared cache (scripts/web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-web}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS" --target default_assets schoolday

prefix=$(./scripts/web-deps.sh | tail -n 1)
. scripts/web/env.sh
sd_web_emscripten_env
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""
emcmake cmake -S . -B "$WEB_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DSD_WERROR=ON \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DSD_WEB_PACK="$(cd "$BUILD_DIR" && pwd)/assets" -DSD_WEB_NATIVE_EXE="$(cd "$BUILD_DIR" && pwd)/app/schoolday" \
  "$@" >/dev/null
cmake --build "$WEB_BUILD_DIR" -j"$JOBS" --target web_page
echo "$(cd "$WEB_BUILD_DIR" && pwd)/site"
