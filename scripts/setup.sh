#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing. Sourced by ./play
# and ./test; safe to run again and again.
set -euo pipefail

CLAWWARD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  clang-format
  python3
  fonts-dejavu-core
)

# The web build and its browser test: Emscripten, Debian's Chromium, and what builds SDL2 and
# Bullet from Debian's source packages (dpkg-source). Node.js and npm only when the machine has
# no node of its own (a node from elsewhere brings its npm, and Debian's npm would conflict).
CLAWWARD_WEB_PACKAGES=(emscripten chromium dpkg-dev python3 fonts-dejavu-core)

clawward_missing_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

clawward_setup() {
  clawward_install $(clawward_missing_packages "${CLAWWARD_PACKAGES[@]}")
}

clawward_setup_web() {
  local missing
  missing=$(clawward_missing_packages "${CLAWWARD_WEB_PACKAGES[@]}")
  if ! command -v node >/dev/null 2>&1; then missing="$missing nodejs"; fi
  if ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi
  # shellcheck disable=SC2086
  clawward_install $missing
}

# The browser test's npm packages, exactly as the lockfile names them.
clawward_setup_web_tests() {
  local dir tests
  dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  tests="$dir/tests/web"
  if [ ! -f "$tests/node_modules/.package-lock.json" ] ||
    [ "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]; then
    (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

clawward_install() {
  local missing="$*"
  missing="${missing## }"
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: these packages are missing and sudo is not available: $missing" >&2
      return 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
}

clawward_jobs() {
  nproc 2>/dev/null || echo 2
}
