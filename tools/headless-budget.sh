#!/usr/bin/env bash
# The headless game's budgets, measured on the binary as tests, tools and the bot run it: the shared libraries it
# maps, the wall time and peak resident memory from process start to the built main menu, and the peak of the
# whole ten-level bot campaign. checkpoint-desktop beside it is measured the same way for comparison (what the
# desktop's libraries cost a process that opens no window). Prints one line per figure with its budget and
# verdict; exits 1 when a budget is missed. Figures and how they were taken: docs/performance.md.
#
# Usage: tools/headless-budget.sh [CHECKPOINT_BINARY]   (default: build/release/src/app/checkpoint)
#        RUNS=N (launches timed to the menu, default 30), CAMPAIGNS=N (bot campaigns, default 3)
#
# "Start to the built main menu" is one launch on an existing data directory, driven by the automation interface
# through the start-up scene, the brand video's splash and the loading screen's 3 s of game time (run as fast as
# the machine can) until the menu takes clicks: from just before the process is started to the reply that says
# so, median of RUNS launches. Its peak is the kernel's high-water mark of resident memory (VmHWM) read then, before
# the quit. The whole process, quit included (the store's last flush and close), is printed beside it. The
# campaign's peak is its ru_maxrss (/usr/bin/time's %M).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$root/build/release/src/app/checkpoint}"
desktop="$(dirname "$exe")/checkpoint-desktop"
runs="${RUNS:-30}"
campaigns="${CAMPAIGNS:-3}"
[ -x "$exe" ] || { echo "no binary at $exe (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' '{"op":"waitfor","active":"MainMenuCanvas","timeout":30}' '{"op":"wait","seconds":3.0}' \
  '{"op":"active","names":["Loading-Screen","PlayBtn"]}' '{"op":"quit"}' > "$scratch/menu.txt"
missed=0

verdict() {  # verdict VALUE BUDGET: sets $result to "met" or "missed", and remembers a miss
  if awk -v v="$1" -v b="$2" 'BEGIN { exit !(v <= b) }'; then result=met; else result=missed; missed=1; fi
}
median() { sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# The shared libraries a running game maps once its menu is built, read from /proc while it waits for a request.
mapped_libraries() {  # mapped_libraries BINARY -> one file name per line
  local data="$scratch/maps-data" reply
  coproc GAME { exec "$1" --headless --control --data-dir "$data" 2>/dev/null; }
  local pid=$GAME_PID
  echo '{"op":"waitfor","active":"MainMenuCanvas","timeout":30}' >&"${GAME[1]}"
  read -r reply <&"${GAME[0]}"
  awk '$6 ~ /\.so($|\.)/ { n = split($6, p, "/"); print p[n] }' "/proc/$pid/maps" | sort -u
  echo '{"op":"quit"}' >&"${GAME[1]}"
  read -r reply <&"${GAME[0]}" || true
  wait "$pid" || true
}

# One launch to the menu: "MS KB WHOLE_MS", the wall time to the menu's reply, the peak resident kilobytes then,
# and the wall time of the whole process once it has quit.
menu_launch() {  # menu_launch BINARY DATA_DIR
  local start menu end kb reply pid
  start=$EPOCHREALTIME
  coproc GAME { exec "$1" --headless --control --data-dir "$2" 2>/dev/null; }
  pid=$GAME_PID
  head -3 "$scratch/menu.txt" >&"${GAME[1]}"
  read -r reply <&"${GAME[0]}"
  read -r reply <&"${GAME[0]}"
  read -r reply <&"${GAME[0]}"
  menu=$EPOCHREALTIME
  case "$reply" in *'"Loading-Screen":false,"PlayBtn":true'*) ;; *) echo "the menu was not reached: $reply" >&2; exit 2 ;; esac
  kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  echo '{"op":"quit"}' >&"${GAME[1]}"
  read -r reply <&"${GAME[0]}" || true
  wait "$pid" || true
  end=$EPOCHREALTIME
  awk -v s="$start" -v m="$menu" -v e="$end" -v kb="$kb" 'BEGIN { printf "%.2f %d %.2f\n", (m - s) * 1000, kb, (e - s) * 1000 }'
}

measure_menu() {  # measure_menu BINARY LABEL: medians over RUNS launches in menu_ms, menu_kb, whole_ms; menu_min
  local data="$scratch/menu-data-$2" i
  "$1" --headless --control --data-dir "$data" < "$scratch/menu.txt" > /dev/null 2>&1  # first run: the store is made
  for ((i = 0; i < runs; i++)); do menu_launch "$1" "$data"; done > "$scratch/menu-$2.txt"
  menu_ms=$(cut -d' ' -f1 < "$scratch/menu-$2.txt" | median)
  menu_min=$(cut -d' ' -f1 < "$scratch/menu-$2.txt" | sort -n | head -1)
  menu_kb=$(cut -d' ' -f2 < "$scratch/menu-$2.txt" | median)
  whole_ms=$(cut -d' ' -f3 < "$scratch/menu-$2.txt" | median)
}

echo "machine: $(nproc) CPUs, load average $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r)"
echo "binary: $exe"

libs="$(mapped_libraries "$exe")"
count=$(printf '%s\n' "$libs" | grep -c . || true)
desktop_libs=$(printf '%s\n' "$libs" | grep -E '^lib(SDL2|av(codec|format|util)|swscale|X11|xcb|wayland|pulse|asound|EGL|GL)' || true)
if [ "$count" -le 16 ]; then
  echo "headless: shared libraries mapped at the menu: $count ($(printf '%s\n' "$libs" | tr '\n' ' ' | sed 's/ $//'))"
else
  echo "headless: shared libraries mapped at the menu: $count"
fi
if [ -n "$desktop_libs" ]; then
  missed=1
  echo "headless: libraries of the desktop mapped: $(printf '%s\n' "$desktop_libs" | grep -c .) ($(printf '%s\n' "$desktop_libs" | tr '\n' ' ' | sed 's/ $//'))  budget none  missed"
else
  echo "headless: libraries of the desktop mapped: none  budget none  met"
fi

measure_menu "$exe" headless
mb=$(awk -v kb="$menu_kb" 'BEGIN { printf "%.1f", kb / 1024 }')
verdict "$menu_ms" 20
echo "headless: start to the built main menu: median $menu_ms ms (fastest $menu_min) over $runs launches  budget 20 ms  $result"
echo "headless: the same launch with its quit, whole process: median $whole_ms ms"
verdict "$mb" 16
echo "headless: start to the built main menu: peak $mb MB  budget 16 MB  $result"

for ((i = 0; i < campaigns; i++)); do
  /usr/bin/time -f '%e %M' "$exe" --headless --autoplay --data-dir "$scratch/campaign-$i" 2>&1 >/dev/null | tail -1
done > "$scratch/campaign.txt"
campaign_s=$(cut -d' ' -f1 < "$scratch/campaign.txt" | median)
campaign_mb=$(cut -d' ' -f2 < "$scratch/campaign.txt" | median | awk '{ printf "%.1f", $1 / 1024 }')
verdict "$campaign_mb" 32
echo "headless: the ten-level bot campaign (--autoplay): $campaign_s s, peak $campaign_mb MB (median of $campaigns)  budget 32 MB  $result"

if [ -x "$desktop" ]; then
  dcount=$(mapped_libraries "$desktop" | grep -c . || true)
  measure_menu "$desktop" desktop
  echo "for comparison, checkpoint-desktop --headless: $dcount shared libraries, start to the built main menu" \
    "median $menu_ms ms (whole process $whole_ms ms), peak $(awk -v kb="$menu_kb" 'BEGIN { printf "%.1f", kb / 1024 }') MB"
fi
exit $missed
