# Sourced by the scripts that run the Windows programs under Wine. start_wine_display PREFIX makes the
# Wine environment a fresh machine needs for Chinese windows, sets WINEPREFIX, DISPLAY, LANG and
# wine (the loader, not on PATH), and returns once the prefix's services answer (below);
# stop_wine_display ends the display and the prefix's wineserver. The caller installs its own trap
# that calls stop_wine_display. use_wine_prefix PREFIX is the part
# without a display, for the programs that show no window (the unit tests, vendral-cli.exe): every
# start of a prefix must be in the same locale, since Wine rewrites the prefix for each locale it
# meets and does not take all of it back (a prefix once started in English keeps "MS Shell Dlg" on
# Tahoma, and the window's menu then draws its Chinese as boxes).
#   - the zh_CN.UTF-8 locale (Wine takes its code page and its UI language from it);
#   - a Chinese font (fonts-wqy-microhei, in install-deps.sh's windows list), which Wine finds
#     through fontconfig;
#   - Wine's own fonts copied into the prefix's Fonts folder: without them the caption buttons and
#     the check marks draw as letters;
#   - a private X display (Xvfb) on a free number, 1280x900 unless VENDRAL_WINE_SCREEN says another
#     size (WIDTHxHEIGHTxDEPTH), with no window manager: Wine is told not to
#     leave its windows to one (X11 Driver "Managed"=N), else every hide and destroy of a window
#     waits two seconds for a manager that never answers (vendral.exe took 6 s to exit).
wine=/usr/lib/wine/wine64
wine_xvfb_pid=""

ensure_chinese_locale() {
  locale -a 2>/dev/null | grep -qix 'zh_CN.utf8' && return 0
  # Debian's locales package holds the sources; localedef writes the compiled locale.
  local sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8 || {
    echo "wine-env.sh: could not make the zh_CN.UTF-8 locale" >&2
    return 1
  }
}

use_wine_prefix() {
  ensure_chinese_locale
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEPREFIX="$1" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
}

start_wine_display() {
  local prefix="$1"
  use_wine_prefix "$prefix"
  # A free display: the first number without a lock file.
  local number
  for number in $(seq 90 140); do
    [[ -e "/tmp/.X$number-lock" || -e "/tmp/.X11-unix/X$number" ]] || break
  done
  export DISPLAY=":$number"
  Xvfb "$DISPLAY" -screen 0 "${VENDRAL_WINE_SCREEN:-1280x900x24}" -nolisten tcp >/dev/null 2>&1 &
  wine_xvfb_pid=$!
  # Ready once it answers (a socket file may be left over from an earlier server).
  for _ in $(seq 100); do
    kill -0 "$wine_xvfb_pid" 2>/dev/null || break
    xwininfo -root >/dev/null 2>&1 && break
    sleep 0.1
  done
  if ! xwininfo -root >/dev/null 2>&1; then
    echo "wine-env.sh: Xvfb did not start on $DISPLAY" >&2
    return 1
  fi
  mkdir -p "$prefix"
  # The display comes first: Wine's desktop process, which wineboot starts, stays on the display it
  # found, and a wineserver left running for this prefix keeps its own; the prefix is the build's,
  # so such a server is ended first, and waited for: a wineboot that reaches the ending server
  # would start nothing.
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
  local fonts="$prefix/drive_c/windows/Fonts" source
  mkdir -p "$fonts"
  for source in /usr/share/wine/fonts /usr/lib/x86_64-linux-gnu/wine/fonts; do
    [[ -d "$source" ]] && cp -n "$source"/* "$fonts"/ 2>/dev/null || true
  done
  ls "$fonts"/marlett.ttf >/dev/null 2>&1 ||
    echo "wine-env.sh: Wine's own fonts were not found (fonts-wine); caption buttons will draw as letters" >&2
  wait_for_wine_services
}

# Waits until the prefix's service manager takes requests again. Right after a new prefix's
# wineboot its service database stays locked for a while (about 20 s here, while one services.exe
# ends and the next starts), and the first window of any program waits for the prefix's desktop
# process meanwhile, whose start asks for the RPC service: a ten-line program that only makes a
# window waited 10 to 12 s in it (3 of 3 new prefixes), and two of the services' 30-s time-outs on a
# loaded machine made vendral.exe's window show after 61 s. "sc start rpcss" answers 1055 while the
# database is locked, 1056 once the service runs (the number is in Wine's own error line, whatever
# the language).
wait_for_wine_services() {
  local answer
  for _ in $(seq 90); do
    answer="$(WINEDEBUG=-all,err+sc "$wine" sc start rpcss 2>&1 || true)"
    [[ "$answer" != *"failed to start service 1055"* ]] && return 0
    sleep 1
  done
  echo "wine-env.sh: the prefix's service manager stayed locked" >&2
}

stop_wine_display() {
  [[ -n "${WINEPREFIX:-}" ]] && /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  if [[ -n "$wine_xvfb_pid" ]]; then
    kill "$wine_xvfb_pid" 2>/dev/null && wait "$wine_xvfb_pid" 2>/dev/null
    wine_xvfb_pid=""
  fi
  return 0
}
