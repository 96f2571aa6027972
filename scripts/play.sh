#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it.
# Arguments go to the game, e.g. ./scripts/play.sh --fullscreen
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --target schoolday -j"$(nproc)"
exec "$BUILD_DIR/app/schoolday" "$@"
