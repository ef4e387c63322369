#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing. Sourced by ./play
# and ./test; safe to run again and again.
set -euo pipefail

CLAWWARD_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libbullet-dev libglm-dev nlohmann-json3-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  clang-format
  python3
  fonts-dejavu-core
)

clawward_missing_packages() {
  local missing=()
  for p in "${CLAWWARD_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

clawward_setup() {
  local missing
  missing=$(clawward_missing_packages)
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
