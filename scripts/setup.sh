#!/usr/bin/env bash
# Installs the Debian packages the project builds, runs and tests with.
# Quick when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri mesa-utils-bin
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libtiff-dev libwebp-dev libcairo2-dev
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
  libtinyxml2-dev libminizip-dev libxxhash-dev uthash-dev nlohmann-json3-dev
  nettle-dev libsqlite3-dev sqlite3 imagemagick locales
  libmp3lame-dev
)

# One query for all of them; packages dpkg has never heard of print nothing.
declare -A installed=()
while read -r name status; do
  [ "$status" = installed ] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number formatting is tested under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ "$(id -u)" -eq 0 ]; then localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true; fi
fi
