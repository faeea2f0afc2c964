#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a distribution
# would: lintian finds no error, the metainfo and desktop entry validate, the
# manual pages render without a warning and name every command kx520ctl
# offers, and the unpacked tree runs from its own folders.
#   scripts/check-package.sh BUILD_DIR
# With KX520_PACKAGE_KEEP=DIR the package and its unpacked tree are left in
# DIR (for the start benchmark, docs/packaging.md).
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/out/kx520_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no $deb"; ls "$work/out"; exit 1; }
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) kB"

# lintian: errors fail; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

tree="$work/tree"
dpkg-deb -x "$deb" "$tree"
appstreamcli validate --no-net --pedantic "$tree/usr/share/metainfo/org.kx520.Application.metainfo.xml" ||
    appstreamcli validate --no-net "$tree/usr/share/metainfo/org.kx520.Application.metainfo.xml"
desktop-file-validate "$tree/usr/share/applications/org.kx520.Application.desktop"
for program in kx520 kx520-audiorecord osConfLib.so; do
    find "$tree" -name "$program" | grep -q . || { echo "the package lacks $program"; exit 1; }
done
grep -q 'modalias>usb:v' "$tree/usr/share/metainfo/org.kx520.Application.metainfo.xml" ||
    { echo "the metainfo names no device"; exit 1; }

for page in kx520 kx520ctl; do
    warnings=$(zcat "$tree/usr/share/man/man1/$page.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || { echo "$page.1: $warnings"; exit 1; }
done
# Every command of kx520ctl's help, by its first two words, is in its page.
manual=$(zcat "$tree/usr/share/man/man1/kx520ctl.1.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null | tr -s ' \n' '  ')
missing=0
help=$("$tree/usr/bin/kx520ctl" --help)
phrases=0
while read -r first second _; do
    phrases=$((phrases + 1))
    phrase=$first
    case "$second" in [a-z]*) phrase="$first $second" ;; esac
    phrase=${phrase%,}
    if ! grep -qF -- "$phrase" <<<"$manual"; then
        echo "kx520ctl.1 lacks '$phrase'"
        missing=1
    fi
done < <(sed -n 's/^  \([a-z][a-z-]*\)/\1/p' <<<"$help")
[ "$missing" = 0 ]
[ "$phrases" -ge 40 ] || { echo "kx520ctl --help lists only $phrases commands"; exit 1; }

# The unpacked tree starts from its own data (nothing is installed in /usr),
# on a session bus of its own (a kx520 already running would take the call),
# and loads the headset's plug-in from its own tree.
home="$work/home"
mkdir -p "$home"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen \
    KX520_DEBUG=1 timeout 60 dbus-run-session -- "$tree/usr/bin/kx520" --simulate=headset \
    --screenshot "$work/shot.png" --exit-after 4000 >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
head -c 8 "$work/shot.png" | od -An -tx1 | grep -q '89 50 4e 47' || { echo "no screenshot"; cat "$work/run.log"; exit 1; }
grep -q "audio plug-in loaded" "$work/run.log" || { grep "audio plug-in" "$work/run.log" || cat "$work/run.log"; exit 1; }
if [ -n "${KX520_PACKAGE_KEEP:-}" ]; then
    rm -rf "$KX520_PACKAGE_KEEP" && mkdir -p "$KX520_PACKAGE_KEEP"
    cp "$deb" "$KX520_PACKAGE_KEEP/" && cp -a "$tree" "$KX520_PACKAGE_KEEP/tree"
fi
echo "the package checks out"
