#!/usr/bin/env bash
# The whole school day played by touch in headless Chromium against the built
# page (CI plays a shorter day): prints the screens it played.
set -euo pipefail
cd "$(dirname "$0")/.."
site=$(./scripts/web-build.sh | tail -n 1)
(cd web/tests && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --silent)
SD_WEB_SITE="$site" node --test --test-name-pattern='day by touch' web/tests/browser.test.mjs
