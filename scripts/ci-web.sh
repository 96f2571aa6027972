#!/usr/bin/env bash
# CI stage for the browser build: the wasm build (libraries from the cache
# outside the clone), the unit tests that apply under node, then the page in
# headless Chromium through playwright-core.
set -euo pipefail
cd "$(dirname "$0")/.."
step() { printf '\n== web: %s (%ss)\n' "$1" "$SECONDS"; }

step "wasm build"
export BUILD_DIR=${BUILD_DIR:-build-ci-release} WEB_BUILD_DIR=${WEB_BUILD_DIR:-build-ci-web}
site=$(./scripts/web-build.sh | tail -n 1)

step "browser tests"
(cd web/tests && npm ci --no-audit --no-fund --silent)
SD_WEB_SITE="$site" node --test web/tests/browser.test.mjs

step "done"
