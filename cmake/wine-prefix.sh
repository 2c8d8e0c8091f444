#!/bin/sh
# Creates the tests' private 32-bit Wine prefix once per build tree.
set -eu
prefix=$1
stamp="$prefix/.quillmend-tests-ready"
[ -f "$stamp" ] && exit 0
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
# Without a window manager Wine waits for one whenever a top-level window is
# hidden or destroyed; unmanaged windows avoid that wait.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
# Wine's own fonts, so that dialogs are laid out with a real "MS Sans Serif".
if [ -d /usr/share/wine/fonts ]; then
  cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
fi
touch "$stamp"
