#!/usr/bin/env bash
# Installs the Debian packages tavro builds, tests and runs with.
# Does nothing when they are all present; safe to run again.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qttools5-dev
  qt5-image-formats-plugins qttranslations5-l10n
  libquazip1-qt5-dev libfreetype-dev libpoppler-qt5-dev libssl-dev libjbig2dec0-dev libgif-dev
  zlib1g-dev
  xvfb xauth openbox libxcb1-dev libxcb-xtest0-dev fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core fonts-liberation
  fonts-arphic-ukai
  desktop-file-utils shared-mime-info xdg-utils
  cups cups-filters libcups2-dev printer-driver-cups-pdf poppler-utils
  libxml2-utils zbar-tools librsvg2-bin
  libjemalloc-dev
  ccache
  python3 openssl
)

# One query for all of them: a run with everything present costs no time.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
  | awk '$NF == "installed" && $(NF-1) == "ok" { sub(/:.*/, "", $1); print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  if ! grep -qx -- "$p" <<<"$installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
