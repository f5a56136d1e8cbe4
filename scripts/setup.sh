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
  firebird3.0-server-core firebird3.0-utils firebird3.0-server firebird-dev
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
# The Firebird server package brings a system service; the tests run a server of their
# own (tests/support/fb_server.sh), so a service installed here is not started, and is
# disabled. A machine that already had the package keeps its service as it was.
new_fb_service=false
[[ " ${missing[*]:-} " == *" firebird3.0-server "* ]] && new_fb_service=true
policy=""
remove_policy() { [ -z "$policy" ] || $SUDO rm -f "$policy"; }
trap remove_policy EXIT
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if $new_fb_service && [ ! -e /usr/sbin/policy-rc.d ]; then
    policy=/usr/sbin/policy-rc.d
    printf '#!/bin/sh\n# No service starts while setup installs packages.\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
  fi
  # The server package's own setup opens its security database through the embedded
  # engine as root; its lock files go to a folder of their own, so that the shared one
  # (/tmp/firebird) is not left to root and closed to the users' embedded engine.
  lockdir=$(mktemp -d /tmp/wb-setup-fblock.XXXXXX)
  $SUDO apt-get update -qq
  $SUDO env FIREBIRD_LOCK="$lockdir" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  $SUDO rm -rf "$lockdir"
  remove_policy
  policy=""
fi
if $new_fb_service; then
  if command -v systemctl >/dev/null; then
    $SUDO systemctl disable firebird3.0.service >/dev/null 2>&1 || true
  fi
  $SUDO update-rc.d firebird3.0 disable >/dev/null 2>&1 || true
  # In case a policy of the machine let it start.
  if [ -d /run/systemd/system ]; then
    $SUDO systemctl stop firebird3.0.service >/dev/null 2>&1 || true
  else
    $SUDO /etc/init.d/firebird3.0 stop >/dev/null 2>&1 || true
  fi
fi
# The tests also run under the Brazilian locale.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR.utf8$'; then
  $SUDO sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
