#!/usr/bin/env bash
# CI stage for the browser build: the wasm build (libraries from the cache
# outside the clone), the unit tests that apply under node, then the page in
# headless Chromium through playwright-core.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { printf '\n== web: %s (%ss)\n' "$1" "$SECONDS"; }

step "wasm build"
export BUILD_DIR=${BUILD_DIR:-build-ci-release} WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-ci-web}
# The pictures squeezed by the quick tool unless the slow one's results are cached.
export SD_WEB_PNG=${SD_WEB_PNG:-fast}
site=$(./scripts/web-build.sh -DSD_TESTS=ON | tail -n 1)

step "engine unit tests under node"
. scripts/web/env.sh
sd_web_emscripten_env
cmake --build "$WEB_BUILD_DIR" -j"${JOBS:-$(nproc)}" --target test_engine_core test_engine_render test_engine_skeleton \
  test_engine_platform
ctest --test-dir "$WEB_BUILD_DIR" --output-on-failure

step "browser tests"
(cd web/tests && npm ci --no-audit --no-fund --silent)
# The whole day by touch is long (scripts/web-day.sh); CI plays a short one.
SD_WEB_DAY=${SD_WEB_DAY:-short} SD_WEB_SITE="$site" node --test web/tests/browser.test.mjs

step "done"
