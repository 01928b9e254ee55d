#!/usr/bin/env bash
# Installs every Debian package the game, its server, its tools and its tests need.
# Idempotent: packages already present are skipped. Runs as root (or with sudo).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make git
  clang libclang-rt-14-dev lld
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  fonts-noto-cjk fonts-noto-color-emoji
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev openssl curl
  nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev liblitehtml-dev libgumbo-dev
  python3 python3-pil sox vorbis-tools espeak-ng xvfb xauth xdg-utils
  libsystemd-dev dbus-daemon
  libx11-dev x11-utils
  libespeak-ng-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
