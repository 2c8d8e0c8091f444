#!/bin/sh
# Runs a Windows program under Wine in a private prefix (the first argument),
# with Wine's own diagnostics silenced so that only the program's output shows.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
exec wine "$@"
