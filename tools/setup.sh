#!/usr/bin/env bash
# Shared by ./run and ./test: installs the Debian packages listed in packages.txt that are missing, then
# configures and builds the given CMake preset. Sourced, not run.
set -euo pipefail

cp_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

cp_install_packages() {
  local wanted=() missing=() pkg
  mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$cp_root/packages.txt")
  # What installed packages provide counts as installed too: a newer Node.js from another source provides npm
  # and conflicts with Debian's, which apt would otherwise try to put in its place.
  local provided
  provided="$(dpkg-query -W -f='${Status}\t${Provides}\n' 2>/dev/null | grep '^install ok installed' | cut -f2 |
    tr ',' '\n' | sed -E 's/^ *//; s/ .*//' | sort -u)"
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' &&
      ! grep -qxF "$pkg" <<<"$provided"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "error: packages missing (${missing[*]}) and no sudo to install them; install them as root." >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# cp_build PRESET [TARGET...]: configures and builds the preset (only the given targets, when any).
cp_build() {
  local preset="$1"
  shift
  (cd "$cp_root" && cmake --preset "$preset" >/dev/null)
  if [ $# -gt 0 ]; then
    (cd "$cp_root" && cmake --build --preset "$preset" --target "$@")
  else
    (cd "$cp_root" && cmake --build --preset "$preset")
  fi
}

# cp_install_npm: installs the npm packages of package-lock.json (exact versions, checked against their integrity)
# when node_modules is missing or older than the lock file. Nothing downloads a browser: the tests drive Debian's.
cp_install_npm() {
  if [ ! -d "$cp_root/node_modules" ] || [ "$cp_root/package-lock.json" -nt "$cp_root/node_modules" ]; then
    (cd "$cp_root" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$cp_root/node_modules"
  fi
}
