#!/bin/bash
# deb_check.sh BUILD_DIR WORK: builds the .deb of this build with CPack, checks that it names its Debian
# dependencies, unpacks it into a scratch root and runs the demo with the program and content from there.
set -eu
build=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cpack -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/cpack/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libcurl libssl liblua5.4 zlib1g libfontconfig fonts-dejavu-core fonts-wqy-microhei; do
  case "$depends" in *"$lib"*) ;; *) echo "the package does not name $lib"; exit 1 ;; esac
done
dpkg -x "$deb" "$work/root"
for f in usr/bin/mrv usr/share/doc/mrv/getting-started.md usr/share/mrv/content/demo/pack.json \
         usr/share/bash-completion/completions/mrv usr/share/mrv/deploy/nginx/mrv-updates.locations; do
  [ -e "$work/root/$f" ] || { echo "missing in the package: $f"; exit 1; }
done
if readelf -S "$work/root/usr/bin/mrv" | grep -q '\.symtab'; then echo "usr/bin/mrv is not stripped"; exit 1; fi
# The demo from the unpacked root: its content must be the installed one.
cd "$work"
"$work/root/usr/bin/mrv" demo --uncapped --quiet --work "$work/demo" > demo.log 2>&1 || { cat demo.log; exit 1; }
cat demo.log
echo "deb ok"
