#!/usr/bin/env bash
# Builds the browser game and serves it on 127.0.0.1 (PORT, default 8136).
# Installs what is missing first; the wasm libraries are built once from
# Debian's source packages into $SD_WASM_CACHE (default /var/cache/schoolday-wasm).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
site=$(./scripts/web-build.sh | tail -n 1)
exec node web/serve.mjs "$site" "${PORT:-8136}"
