#!/usr/bin/env bash
# Builds the game's libraries to WebAssembly from Debian's own source packages
# into $SD_WASM_CACHE/deps-<key>, where key covers the package versions, the
# compiler version and these scripts, so any change rebuilds and nothing else does.
# Prints the prefix folder on its last line.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/web/env.sh"
sd_web_emscripten_env

SOURCES=(zlib libdeflate libpng1.6 freetype pugixml box2d nlohmann-json3 googletest
         libsdl2 libsdl2-mixer libsdl2-ttf libsdl2-image)
JOBS=${JOBS:-$(nproc)}

# One builder at a time (CI and a person may share the cache).
exec 9>"$SD_WASM_CACHE/lock"
flock 9

apt_dir="$SD_WASM_CACHE/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts" "$SD_WASM_CACHE/src"
# A private source list next to the system's: deb-src for the archive the
# machine already installs from, without touching the system's own lists.
: > "$apt_dir/sources.list"
if [ -f /etc/apt/sources.list ]; then
  sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >> "$apt_dir/sources.list"
fi
rm -f "$apt_dir/parts/"*
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$apt_dir/parts/debian.sources"
fi
APT=(apt-get -o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts="$apt_dir/parts"
     -o Dir::State::Lists="$apt_dir/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")

resolved="$apt_dir/resolved"
if [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]; then
  "${APT[@]}" update -qq >/dev/null 2>&1 || echo "web: could not refresh the source lists; using what is known" >&2
fi

# The version apt would fetch; security updates that the mirror lacks fall back to
# the release. Prints the .dsc file name.
fetch() {
  local pkg=$1 wanted dsc
  for wanted in "$pkg" "$pkg/$codename"; do
    dsc=$("${APT[@]}" source --print-uris -qq "$wanted" 2>/dev/null | awk '$2 ~ /\.dsc$/ {print $2; exit}') || true
    [ -n "$dsc" ] || continue
    if [ -f "$SD_WASM_CACHE/src/$dsc" ] ||
       (cd "$SD_WASM_CACHE/src" && "${APT[@]}" source --download-only -qq "$wanted" >/dev/null 2>&1); then
      echo "$dsc"
      return 0
    fi
  done
  return 1
}

: > "$resolved.new"
for p in "${SOURCES[@]}"; do
  if ! dsc=$(fetch "$p"); then
    dsc=$(awk -v p="$p" '$1 == p {print $2}' "$resolved" 2>/dev/null || true)
    [ -n "$dsc" ] && [ -f "$SD_WASM_CACHE/src/$dsc" ] || { echo "web: cannot fetch the source package $p" >&2; exit 1; }
    echo "web: offline; using the stored source of $p" >&2
  fi
  echo "$p $dsc" >> "$resolved.new"
done
mv "$resolved.new" "$resolved"

key=$( { cat "$resolved"; echo "$SD_EMSCRIPTEN_VERSION"; cat "$0" "$here/web/env.sh"; } | sha256sum | cut -c1-16)
prefix="$SD_WASM_CACHE/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

work="$SD_WASM_CACHE/work-$key"
# Leftovers of interrupted or older builds.
rm -rf "$SD_WASM_CACHE"/work-* "$prefix"
mkdir -p "$work" "$prefix"
log="$work/log"
echo "web: building the wasm libraries into $prefix (log: $log)" >&2

unpack() { # package -> source folder
  local dsc
  dsc="$SD_WASM_CACHE/src/$(awk -v p="$1" '$1 == p {print $2}' "$resolved")"
  (cd "$work" && dpkg-source --no-check -x "$dsc" "src-$1" >/dev/null)
  echo "$work/src-$1"
}

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
export PKG_CONFIG_PATH=""
CFLAGS_COMMON="-O2 -msimd128 -msse2"
cmake_build() { # name source-folder [cmake args...]
  local name=$1 src=$2
  shift 2
  local start=$SECONDS
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DCMAKE_CXX_FLAGS="$CFLAGS_COMMON -fexceptions" "$@" >>"$log.$name" 2>&1 &&
    cmake --build "$work/build-$name" -j"$JOBS" >>"$log.$name" 2>&1 &&
    cmake --install "$work/build-$name" >>"$log.$name" 2>&1 ||
    { echo "web: building $name failed; the end of its log:" >&2; tail -n 30 "$log.$name" >&2; return 1; }
  echo "web: $name built in $((SECONDS - start)) s" >&2
}

build_sdl() {
  cmake_build sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
}
build_small() {
  # Debian's zlib source drops the files its CMake build needs; its own configure serves.
  local zsrc start=$SECONDS
  zsrc=$(unpack zlib)
  (cd "$zsrc" && CFLAGS="$CFLAGS_COMMON" emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j"$JOBS" libz.a && emmake make install) >>"$log.zlib" 2>&1 ||
    { echo "web: building zlib failed; the end of its log:" >&2; tail -n 30 "$log.zlib" >&2; return 1; }
  echo "web: zlib built in $((SECONDS - start)) s" >&2
  # This libdeflate has only a Makefile, whose install also wants the shared library and tools.
  local dsrc
  start=$SECONDS
  dsrc=$(unpack libdeflate)
  (cd "$dsrc" && emmake make -j"$JOBS" libdeflate.a CC=emcc AR=emar CFLAGS="$CFLAGS_COMMON" &&
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" && cp libdeflate.a "$prefix/lib/" &&
    cp libdeflate.h "$prefix/include/" &&
    sed -e "s|@PREFIX@|$prefix|" -e "s|@LIBDIR@|$prefix/lib|" -e "s|@INCDIR@|$prefix/include|" \
      -e "s|@VERSION@|$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING.*"\(.*\)"/\1/p' libdeflate.h)|" \
      libdeflate.pc.in > "$prefix/lib/pkgconfig/libdeflate.pc") >>"$log.libdeflate" 2>&1 ||
    { echo "web: building libdeflate failed; the end of its log:" >&2; tail -n 30 "$log.libdeflate" >&2; return 1; }
  echo "web: libdeflate built in $((SECONDS - start)) s" >&2
  cmake_build libpng "$(unpack libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
  # The same zlib as everything else, or FreeType's bundled copy clashes with it.
  cmake_build freetype "$(unpack freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix"
  cmake_build pugixml "$(unpack pugixml)"
  cmake_build box2d "$(unpack box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  cmake_build json "$(unpack nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
  cmake_build gtest "$(unpack googletest)" -Dgtest_disable_pthreads=ON
}

# SDL's configure is the long pole; the rest builds beside it.
build_sdl & sdl_pid=$!
trap 'kill "$sdl_pid" 2>/dev/null || true' EXIT
build_small
wait "$sdl_pid"
trap - EXIT
cmake_build sdl2_mixer "$(unpack libsdl2-mixer)" -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF
cmake_build sdl2_ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
cmake_build sdl2_image "$(unpack libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# The satellite libraries install pkg-config files only when shared; ours are
# static, so each names what it links.
sdl_pc() { # name version libs
  cat > "$prefix/lib/pkgconfig/$1.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 for the browser build
Version: $2
Requires: sdl2
Libs: -L\${libdir} $3
Cflags: -I\${includedir}/SDL2
PC
}
sdl_pc SDL2_mixer "$(awk '$1 == "libsdl2-mixer" {print $2}' "$resolved" | sed 's/^[^_]*_\([0-9.]*\).*/\1/')" "-lSDL2_mixer"
sdl_pc SDL2_ttf "$(awk '$1 == "libsdl2-ttf" {print $2}' "$resolved" | sed 's/^[^_]*_\([0-9.]*\).*/\1/')" "-lSDL2_ttf -lfreetype -lz"
sdl_pc SDL2_image "$(awk '$1 == "libsdl2-image" {print $2}' "$resolved" | sed 's/^[^_]*_\([0-9.]*\).*/\1/')" "-lSDL2_image -lpng16 -lz"
cp "$resolved" "$prefix/sources"
touch "$prefix/.complete"
rm -rf "$work"
# Libraries of older versions or scripts are not used again.
for old in "$SD_WASM_CACHE"/deps-*; do
  [ "$old" = "$prefix" ] || rm -rf "$old"
done
echo "$prefix"
