# Sourced by the web scripts: a working emscripten from Debian's package.
# The packaged compiler cache is frozen, so we keep a writable copy of it in
# our own cache folder; node must find the packaged JavaScript modules (acorn).
SD_WASM_CACHE=${SD_WASM_CACHE:-/var/cache/schoolday-wasm}
export SD_WASM_CACHE
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

sd_web_emscripten_env() {
  local ver em_cache
  ver=$(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"\n ')
  em_cache="$SD_WASM_CACHE/emcc-$ver"
  mkdir -p "$SD_WASM_CACHE"
  if [ ! -f "$em_cache/.ready" ]; then
    echo "web: preparing a writable emscripten cache in $em_cache"
    rm -rf "$em_cache.tmp"
    cp -a /usr/share/emscripten/cache "$em_cache.tmp"
    rm -rf "$em_cache" && mv "$em_cache.tmp" "$em_cache"
    touch "$em_cache/.ready"
  fi
  sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' /usr/share/emscripten/.emscripten > "$SD_WASM_CACHE/emscripten.cfg"
  printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$em_cache" >> "$SD_WASM_CACHE/emscripten.cfg"
  export EM_CONFIG="$SD_WASM_CACHE/emscripten.cfg"
  export SD_EMSCRIPTEN_VERSION="$ver"
}
