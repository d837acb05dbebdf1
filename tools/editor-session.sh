# Sourced by the tools that start the editor by themselves (take-screenshot,
# check-package): a data root as after the first start, a virtual X server and
# the editor's window in it.

# seed_data_root ROOT [UNINSTALLER] [LINE...]
# The version recorded and the uninstaller in its place, as after the first
# start: no first-start message then waits for an answer, and nothing of the
# program folder is moved. LINEs (REGEDIT4, with their section headers) follow
# the editor's key in HKEY_CURRENT_USER.reg.
seed_data_root() {
  local root=$1 uninstaller=${2:-}
  shift 2 || shift $#
  mkdir -p "$root/registry" "$root/windows"
  if [ -n "$uninstaller" ]; then
    cp "$uninstaller" "$root/windows/"
  fi
  printf '%s\r\n' 'REGEDIT4' '' '[HKEY_CURRENT_USER\Software\Vesk\Pomwick]' '"Version"="2.0b"' '' \
    "$@" >"$root/registry/HKEY_CURRENT_USER.reg"
}

# start_xvfb: a virtual X server on a free display; sets xvfb_display and xvfb_pid.
start_xvfb() {
  local numberfile
  numberfile=$(mktemp)
  # Xvfb writes the display's number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberfile" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$numberfile" ]; then
    echo "Xvfb did not start" >&2
    rm -f "$numberfile"
    return 1
  fi
  xvfb_display=":$(cat "$numberfile")"
  rm -f "$numberfile"
}

# wait_for_window DISPLAY TITLE: prints the id of the first visible window whose
# title begins with TITLE, waiting up to a minute for it.
wait_for_window() {
  local display=$1 title=$2 id
  for _ in $(seq 600); do
    for id in $(DISPLAY=$display xwininfo -root -tree 2>/dev/null |
      grep -F " \"$title" | awk '{print $1}'); do
      if DISPLAY=$display xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no window \"$title\" appeared on $display" >&2
  return 1
}
