#!/usr/bin/env bash
# Builds SDL2 and Bullet as static WebAssembly libraries, once, into a cache outside the tree that
# every later web build reuses. Emscripten's own ports download from the internet; these come
# from Debian's source packages instead (the same versions the native build links), fetched
# through a deb-src entry of our own that leaves the machine's apt sources as they are.
#
#   scripts/web_deps.sh          # builds what is missing, prints the cache folder
#
# The cache is $CLAWWARD_WEB_CACHE, else $XDG_CACHE_HOME/clawward-web, else ~/.cache/clawward-web.
set -euo pipefail

cache="${CLAWWARD_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/clawward-web}"
prefix="$cache/prefix"
# Emscripten's JavaScript optimizer needs Debian's acorn, which node does not look for by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Bump when the way the libraries are built changes, so an old cache is rebuilt.
stamp_version="sdl2-2.26+bullet-3.24 v1"

if [ -f "$prefix/.complete" ] && [ "$(cat "$prefix/.complete")" = "$stamp_version" ]; then
  echo "$prefix"
  exit 0
fi

jobs="${CLAWWARD_JOBS:-$(nproc 2>/dev/null || echo 2)}"
src="$cache/src"
apt_dir="$cache/apt"
mkdir -p "$src" "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

log() { echo "web deps: $*" >&2; }

# A deb-src entry with the same URIs and suites as the machine's own Debian entries, in a sources
# folder and lists folder of our own: apt reads nothing else, so the machine's set-up is untouched.
write_deb_src() {
  local out="$apt_dir/sources.list.d/clawward-src.sources"
  : >"$out"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    grep -q 'debian' "$f" || continue
    sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$out"
    echo >>"$out"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb +[^ ]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' \
      >"$apt_dir/sources.list.d/clawward-src.list" || true
  fi
}

fetch_sources() {
  if ls "$src"/libsdl2-2.26*/CMakeLists.txt >/dev/null 2>&1 &&
    ls "$src"/bullet-3.24*/CMakeLists.txt >/dev/null 2>&1; then
    return 0
  fi
  write_deb_src
  local apt_opts=(-o "Dir::Etc::sourceparts=$apt_dir/sources.list.d" -o "Dir::Etc::sourcelist=/dev/null"
    -o "Dir::State::lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1")
  # Root's downloads into a folder of root's own need no sandbox user.
  if [ "$(id -u)" -eq 0 ]; then apt_opts+=(-o "APT::Sandbox::User=root"); fi
  log "fetching the source packages of SDL2 and Bullet"
  apt-get "${apt_opts[@]}" update -qq
  (cd "$src" && apt-get "${apt_opts[@]}" source --download-only -qq libsdl2 bullet)
  # dpkg-source unpacks without needing the packages' build dependencies.
  local dsc
  for dsc in "$src"/libsdl2_2.26*.dsc "$src"/bullet_3.24*.dsc; do
    (cd "$src" && dpkg-source --no-check -x "$(basename "$dsc")" >/dev/null)
  done
}

build_sdl2() {
  local dir
  dir=$(ls -d "$src"/libsdl2-2.26*/ | head -1)
  log "building SDL2 for WebAssembly ($dir)"
  emcmake cmake -S "$dir" -B "$cache/build-sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF >/dev/null
  cmake --build "$cache/build-sdl2" -j "$jobs" >/dev/null
  cmake --install "$cache/build-sdl2" >/dev/null
}

build_bullet() {
  local dir
  dir=$(ls -d "$src"/bullet-3.24*/ | head -1)
  log "building Bullet for WebAssembly ($dir)"
  emcmake cmake -S "$dir" -B "$cache/build-bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW >/dev/null
  cmake --build "$cache/build-bullet" -j "$jobs" \
    --target BulletDynamics BulletCollision LinearMath >/dev/null
  # Only the three libraries the game links, and the headers they need.
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$cache/build-bullet/src" -name 'lib*.a' \
    \( -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' \) \
    -exec cp {} "$prefix/lib/" \;
  (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
}

for tool in emcmake emcc dpkg-source; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "error: $tool is missing (scripts/setup.sh installs the web build's packages)" >&2
    exit 1
  fi
done

rm -rf "$prefix"
fetch_sources
build_sdl2
build_bullet
echo "$stamp_version" >"$prefix/.complete"
echo "$prefix"
