#!/usr/bin/env bash
# Installs the Debian packages Kestrova needs to build, run and test.
# Idempotent: does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev qt6-qpa-plugins libqt6svg6 qt6-image-formats-plugins
  libsqlite3-dev sqlite3 libicu-dev zlib1g-dev
  libx11-dev libxcb1-dev libxtst-dev libxcb-xtest0-dev libxcb-xfixes0-dev libxi-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox trayer xclip xdotool x11-utils desktop-file-utils
  adwaita-icon-theme fonts-dejavu-core imagemagick
  dbus at-spi2-core python3-pyatspi
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Kestrova needs these Debian packages: ${missing[*]}" >&2
  echo "Run this as root, then try again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
