#!/usr/bin/env bash
# The bench in Chromium beside the native bench, in one run, plus the page's
# transfer sizes and frame rates: `NAME VALUE` lines (browser ones start "web.").
# Arguments pick figures like schoolday-bench's (default: frame.busy).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-web}
site=$(./scripts/web-build.sh | tail -n 1)
. scripts/web/env.sh
sd_web_emscripten_env
cmake --build "$BUILD_DIR" -j"${JOBS:-$(nproc)}" --target schoolday-bench >/dev/null
cmake --build "$WEB_BUILD_DIR" -j"${JOBS:-$(nproc)}" --target schoolday-bench >/dev/null
(cd web/tests && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent)
node web/tests/bench.mjs "$site" "$(cd "$BUILD_DIR" && pwd)/bench/schoolday-bench" "$(cd "$BUILD_DIR" && pwd)/app/schoolday" "$@"
