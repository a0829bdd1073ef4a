#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Breakwall needs, and the
# packages named as arguments (CI asks for its second compiler so).
# Non-interactive and idempotent: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config clang-format
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libgles2 libegl1
  libbullet-dev libimgui-dev nlohmann-json3-dev libpugixml-dev libglm-dev libfmt-dev libstb-dev
  libopenal-dev sox
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  # The analytics: the game's sender (HTTP, gzip) and the collector with its two stores; the
  # collector's tests start a private PostgreSQL server of their own.
  libcpp-httplib-dev zlib1g-dev libsqlite3-dev libpq-dev postgresql
  xvfb xauth xdotool
  # The browser build (scripts/build-web.sh: its sounds packed as Ogg Vorbis, its fonts cut to
  # the characters the UI draws) and its test in a real browser.
  emscripten dpkg-dev vorbis-tools fonttools chromium
  "$@"
)
# Node and npm run the browser test; a machine may have them from elsewhere than Debian.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
for package in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
