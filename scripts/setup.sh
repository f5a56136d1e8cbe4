#!/usr/bin/env bash
# Installs what the workbench needs to build, run and test on Debian 12 (run as root,
# or with sudo available). Packages already present are left alone.
# With --fuzz it also installs what scripts/fuzz.sh needs (clang and its fuzzer and
# sanitizer runtimes).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-psql libqt6sql6-ibase libqt6sql6-sqlite libqt6sql6-odbc
  qt6-translations-l10n
  libgl-dev
  libpq-dev postgresql
  firebird3.0-server-core firebird3.0-utils firebird-dev
  unixodbc tdsodbc
  libfreexl-dev libquazip1-qt6-dev
  python3-xlwt python3-openpyxl
  googletest libgtest-dev
  locales tzdata
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests also run under the Brazilian locale.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR.utf8$'; then
  $SUDO sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
