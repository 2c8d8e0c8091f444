#!/bin/sh
# Quillmend's window tests run in a session of their own: a private X display
# and a copy of the tests' Wine prefix, so that no other program running
# under Wine shares their desktop, their registry or their Wine server.
#   window_session.sh start <session folder> <tests' Wine prefix>
#   window_session.sh run <session folder> <program.exe> [arguments]
#   window_session.sh run-desktop <session folder> <test program.exe>
#     runs a GoogleTest program in a desktop whose windows Wine itself
#     manages (frames, sizing, maximising), as a window manager would
#   window_session.sh stop <session folder>
set -eu
action=$1
session=$2
shift 2
prefix="$session/wineprefix"

use_session() {
  export WINEPREFIX="$prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  DISPLAY=:$(cat "$session/display")
  export DISPLAY
}

stop_display() {
  [ -f "$session/xvfb.pid" ] || return 0
  pid=$(cat "$session/xvfb.pid")
  # Only ever the X server this script started.
  if grep -q Xvfb "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$session/xvfb.pid"
}

case "$action" in
  start)
    source_prefix=$1
    if [ -d "$prefix" ]; then
      WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    fi
    stop_display
    rm -rf "$session"
    mkdir -p "$session"
    # Other tests use the source prefix meanwhile: a temporary file of theirs
    # that vanishes during the copy is no fault of the copy; anything else is.
    if ! cp -a "$source_prefix" "$prefix" 2>"$session/copy.log"; then
      if grep -v 'No such file or directory' "$session/copy.log" | grep -q .; then
        cat "$session/copy.log" >&2
        exit 1
      fi
    fi
    # The server picks a free display and writes its number once it listens.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
      3>"$session/display" </dev/null >"$session/xvfb.log" 2>&1 &
    echo $! >"$session/xvfb.pid"
    tries=0
    until [ -s "$session/display" ]; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ]; then
        echo "Xvfb did not start:" >&2
        cat "$session/xvfb.log" >&2
        exit 1
      fi
      sleep 0.05
    done
    # A program that crashes ends at once instead of waiting in the debugger.
    use_session
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
      /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
    ;;
  run)
    use_session
    exec wine "$@"
    ;;
  run-desktop)
    use_session
    # The desktop does not hand on the program's exit status: its report says.
    log="$session/desktop-$(basename "$1").log"
    wine explorer /desktop=quillmend-test,1024x768 "$@" >"$log" 2>&1 || true
    cat "$log"
    grep -q '^\[  PASSED  \]' "$log" && ! grep -q '^\[  FAILED  \]' "$log"
    ;;
  stop)
    if [ -d "$prefix" ]; then
      WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
      WINEPREFIX="$prefix" wineserver -w 2>/dev/null || true
    fi
    stop_display
    rm -rf "$prefix"
    ;;
  *)
    echo "usage: $0 start|run|run-desktop|stop <session folder> ..." >&2
    exit 2
    ;;
esac
