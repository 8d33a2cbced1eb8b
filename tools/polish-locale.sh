#!/bin/sh
# tools/polish-locale.sh FOLDER: makes FOLDER/pl_PL.UTF-8, the Polish locale
# that every Wine process of this checkout runs in (LOCPATH=FOLDER
# LC_ALL=pl_PL.UTF-8), unless it is there and loads.
#
# Wine takes the encoding of Unix file names from the locale: without
# pl_PL.UTF-8 it falls back to ASCII and cannot make a file whose name has a
# Polish letter. The locale lives in a folder of the build, not in the
# machine's locale archive: a package step that upgrades the package locales
# rebuilds that archive from /etc/locale.gen and drops what was added by
# hand, and the machine keeps the archive it had.
set -eu
folder=${1:?usage: tools/polish-locale.sh FOLDER}
locale=$folder/pl_PL.UTF-8

loads() {
    [ "$(LOCPATH=$folder LC_ALL=pl_PL.UTF-8 locale charmap 2>&1)" = UTF-8 ]
}

loads && exit 0
if ! [ -e /usr/share/i18n/locales/pl_PL ] || ! command -v localedef >/dev/null; then
    echo "missing: the Polish locale's sources (/usr/share/i18n/locales/pl_PL); make them with: apt-get install locales" >&2
    exit 1
fi
mkdir -p "$folder"
# Made whole beside its place and then moved there, so that a run cut short
# leaves no half-made locale that would pass for one.
rm -rf "$locale" "$locale.new"
localedef -i pl_PL -f UTF-8 "$locale.new" 2>"$folder/localedef.log" || {
    echo "localedef could not make pl_PL.UTF-8 in $folder:" >&2
    cat "$folder/localedef.log" >&2
    exit 1
}
mv "$locale.new" "$locale"
rm -f "$folder/localedef.log"
loads || { echo "the Polish locale made in $folder does not load" >&2; exit 1; }
