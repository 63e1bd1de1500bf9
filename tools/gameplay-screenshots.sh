#!/usr/bin/env bash
# Draws the game in play and writes the pictures of docs/screenshots that show a level: a passenger at the desk
# with the stamp shown, the body scanner's verdict, a car with its door open and the driver's passport on the
# laptop, and the level complete screen, with no ads (--ads manual: nothing loads, so neither the banner nor an
# interstitial covers the game). The bot first plays levels 1 to 4 headless into a scratch data folder, so
# that levels 3 and 5 are unlocked; the window is then driven through the automation interface.
# Usage: tools/gameplay-screenshots.sh OUTDIR [QUALITY]   (after a build of the ci preset; no display needed)
# QUALITY, 0 (Very Low) to 5 (Ultra), draws every picture at that level; without it, at the device's level.
set -euo pipefail
out="${1:?usage: tools/gameplay-screenshots.sh OUTDIR [QUALITY]}"
quality=()
if [ -n "${2:-}" ]; then quality=(--quality "$2"); fi
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${CHECKPOINT_EXE:-$root/build/ci/src/app/checkpoint}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
out="$(cd "$out" && pwd)"
"$exe" --headless --autoplay --levels 4 --data-dir "$data" >/dev/null 2>&1

drive() {  # the window under --control, fed the requests on standard input
  SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$exe" --control --ads manual "${quality[@]}" --data-dir "$data" 2>/dev/null | grep -v '"ok":true' || true
}
start_level() {
  printf '%s\n' '{"op":"waitfor","active":"PlayBtn","timeout":30}' '{"op":"wait","seconds":3.5}' \
    '{"op":"click","target":"PlayBtn"}' '{"op":"wait","seconds":1.5}' "{\"op\":\"click\",\"target\":\"Level$1\"}" \
    '{"op":"wait","seconds":4}'
}
shot() { printf '{"op":"screenshot","path":"%s/%s.png"}\n' "$out" "$1"; }
# One passenger straight to the desk: Next, scan, then pass or arrest as the stamp says.
desk_turn() {
  printf '%s\n' '{"op":"waitfor","active":"NextBtn","timeout":30}' '{"op":"click","target":"NextBtn"}' \
    '{"op":"waitfor","active":"DocScanBtn","timeout":30}' '{"op":"click","target":"DocScanBtn"}' \
    '{"op":"wait","seconds":0.5}'
}

{ start_level 1; shot level_start; desk_turn; shot desk_stamp
  # Level 1's second passenger is the wanted one (a Ban stamp): pass, arrest, pass.
  printf '%s\n' '{"op":"click","target":"PassBtn"}'
  desk_turn; printf '%s\n' '{"op":"click","target":"ArrestBtn"}' '{"op":"wait","seconds":2}'
  shot jail_view
  desk_turn; printf '%s\n' '{"op":"click","target":"PassBtn"}'
  printf '%s\n' '{"op":"waitfor","active":"LevelCompleteMenu","timeout":30}' '{"op":"wait","seconds":12}'
  shot level_complete; printf '%s\n' '{"op":"quit"}'; } | drive

{ start_level 3
  printf '%s\n' '{"op":"click","target":"NextBtn"}' '{"op":"waitfor","active":"TableBtn","timeout":30}' \
    '{"op":"wait","seconds":0.5}'
  shot scanner_verdict; printf '%s\n' '{"op":"quit"}'; } | drive

{ start_level 5
  printf '%s\n' '{"op":"click","target":"NextBtn"}' '{"op":"wait","seconds":10}' \
    '{"op":"look","target":"Car1/FrontLeft"}' '{"op":"step","frames":3}' '{"op":"click","target":"CarControllerBtn"}' \
    '{"op":"wait","seconds":1}'
  shot car_door_open
  printf '%s\n' '{"op":"look","target":"Car1/Driver"}' '{"op":"step","frames":3}' \
    '{"op":"click","target":"CarControllerBtn"}' '{"op":"look","target":"Laptop"}' '{"op":"step","frames":3}'
  shot driver_passport; printf '%s\n' '{"op":"quit"}'; } | drive
ls "$out"
