#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, only when something is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang-format git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libcairo2-dev libfontconfig-dev libmp3lame-dev libimagequant-dev libpng-dev libmpg123-dev libebur128-dev
  libpango1.0-dev libharfbuzz-dev zlib1g-dev libjpeg-dev
  nlohmann-json3-dev fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xfonts-base x11-utils xdotool twm
  debhelper lintian desktop-file-utils appstream nginx libnginx-mod-http-brotli-static
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  # Another install (an unattended upgrade, a second setup) may hold the package lock: wait for it
  # up to ten minutes instead of failing at once.
  wait_lock=(-o DPkg::Lock::Timeout=600)
  $sudo_cmd apt-get "${wait_lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
