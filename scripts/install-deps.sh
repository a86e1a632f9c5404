#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang clang-format clang-tidy pkg-config make
      liblua5.4-dev rapidjson-dev libprotobuf-dev protobuf-compiler
      libcurl4-openssl-dev zlib1g-dev libssl-dev libcli11-dev libcpp-httplib-dev libstb-dev
      libsdl2-dev libsdl2-ttf-dev libvorbis-dev libogg-dev libxxhash-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei xvfb xdotool libopenal-dev
      libbox2d-dev libgtest-dev libgmock-dev libbenchmark-dev libboost-graph-dev libsimdjson-dev nginx curl gzip sox
      lua-check lua-luassert lcov libzstd-dev zstd)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Node runs the debugger's test client (scripts/install-node-deps.sh fetches it); Debian's npm only where
# the node package brought none.
node_missing=()
command -v node >/dev/null || node_missing+=(nodejs)
command -v npm >/dev/null || node_missing+=(npm)
if [ ${#node_missing[@]} -gt 0 ]; then
  echo "installing: ${node_missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${node_missing[@]}"
fi
