#!/usr/bin/env bash
# Draws the game in play and writes the pictures of docs/screenshots that show a level, at the four screen shapes
# a phone game must read on: 1280x720 (16:9), 2400x1080 (20:9), 1600x720 (20:9 at a lower density) and 1024x768
# (4:3). Each shape gets a folder OUTDIR/WxH with every moment of play the player meets:
#   level_intro          the level's introduction over the desk, the opening sign above it
#   level_start          the desk after Start, Next pulsing, the sign still up
#   desk_stamp           a passenger scanned: the stamp, the document tray, Pass and Arrest pulsing
#   document_viewer      the ID card at a readable size over the scene
#   decision_answer      the answer to a decision and the tally moving
#   jail_view            an arrest's jail scene
#   level_complete       the level complete card with its debrief of a wrong decision and the level unlocked
#   level_failed         the level failed card with its debrief
#   scanner_verdict      the view turned to the body scanner, the button its door names pulsing
#   car_at_desk          the view turned to a car's driver's door, the vehicle's own prompt, Inspect pulsing
#   drag_hint            the door open and the hint to drag the view onto the driver
#   look_arrow           the player turned away from the car: an arrow at the edge points back to it
#   vehicle_documents    the ID card and the driver's passport side by side (a photo that differs)
#   level_locked         a tap on a locked level: the tile shakes and says what unlocks it
# and the 1280x720 pictures that README.md shows are copied to OUTDIR itself.
#
# No ads (--ads manual: nothing loads, so neither the banner nor an interstitial covers the game). The bot first
# plays levels 1 to 5 headless into a scratch data folder, so that levels 3 to 6 are open; level 1's own pictures
# are taken on fresh data, where its win unlocks level 2. The window is driven through the automation interface.
# Usage: tools/gameplay-screenshots.sh OUTDIR [QUALITY]   (after a build of the ci preset; no display needed;
# QUALITY 0-5 draws at that quality level instead of the device's own, which on a software renderer is Low)
set -euo pipefail
out="${1:?usage: tools/gameplay-screenshots.sh OUTDIR [QUALITY]}"
quality=()
if [ -n "${2:-}" ]; then quality=(--quality "$2"); fi
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${CHECKPOINT_EXE:-$root/build/ci/src/app/checkpoint}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
out="$(cd "$out" && pwd)"
"$exe" --headless --autoplay --levels 5 --data-dir "$work/played" >/dev/null 2>&1

size=""
drive() {  # the window under --control on data folder $1, fed the requests on standard input
  SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$exe" --control --ads manual "${quality[@]}" --window-size "$size" --data-dir "$1" 2>/dev/null | grep -v '"ok":true' || true
}
req() { printf '%s\n' "$@"; }
menu() { req '{"op":"waitfor","active":"PlayBtn","timeout":30}' '{"op":"wait","seconds":3.5}'; }
start_level() {
  menu
  req '{"op":"click","target":"PlayBtn"}' '{"op":"wait","seconds":1.5}' "{\"op\":\"click\",\"target\":\"Level$1\"}" \
    '{"op":"wait","seconds":3.4}'
}
go() { req '{"op":"click","target":"IntroStartBtn"}' '{"op":"wait","seconds":0.5}'; }
shot() { req "{\"op\":\"screenshot\",\"path\":\"$out/$size/$1.png\"}"; }
# One passenger straight to the desk: Next, then the scan.
desk_turn() {
  req '{"op":"waitfor","active":"NextBtn","timeout":30}' '{"op":"click","target":"NextBtn"}' \
    '{"op":"waitfor","active":"DocScanBtn","timeout":30}' '{"op":"wait","seconds":0.6}' \
    '{"op":"click","target":"DocScanBtn"}' '{"op":"wait","seconds":0.5}'
}
decide() { req "{\"op\":\"click\",\"target\":\"$1\"}" '{"op":"wait","seconds":0.15}'; }

for size in ${SIZES:-1280x720 2400x1080 1600x720 1024x768}; do
  mkdir -p "$out/$size"
  # Level 1 on fresh data: the introduction, the desk, a document, one wrong decision (the wanted second
  # passenger passed), an arrest, and the win that unlocks level 2.
  rm -rf "$work/fresh"
  { req '{"op":"waitfor","active":"PlayBtn","timeout":30}' '{"op":"step","frames":5}' '{"op":"dialog","button":"Ok"}'
    req '{"op":"wait","seconds":3.5}' '{"op":"click","target":"PlayBtn"}' '{"op":"wait","seconds":1.5}' \
      '{"op":"click","target":"Level1"}' '{"op":"wait","seconds":3.6}'
    shot level_intro; go; shot level_start
    desk_turn; shot desk_stamp
    req '{"op":"click","target":"DocumentTray"}' '{"op":"wait","seconds":0.5}'; shot document_viewer
    req '{"op":"click","target":"CloseBtn"}'; decide PassBtn; shot decision_answer
    desk_turn; decide PassBtn
    desk_turn; decide ArrestBtn; req '{"op":"wait","seconds":2}'; shot jail_view
    req '{"op":"waitfor","active":"LevelCompleteMenu","timeout":30}' '{"op":"wait","seconds":6}'
    shot level_complete; req '{"op":"quit"}'; } | drive "$work/fresh"

  # Level 1 lost: three wrong decisions.
  cp -r "$work/played" "$work/lost"
  { start_level 1; go
    desk_turn; decide ArrestBtn; desk_turn; decide PassBtn; desk_turn; decide ArrestBtn
    req '{"op":"waitfor","active":"LevelFailMenu","timeout":30}' '{"op":"wait","seconds":3}'
    shot level_failed; req '{"op":"quit"}'; } | drive "$work/lost"
  rm -rf "$work/lost"

  # Level 3: the first passenger goes through the body scanner, and the view turns to its verdict.
  { start_level 3; go
    req '{"op":"click","target":"NextBtn"}' '{"op":"waitfor","active":"TableBtn","timeout":30}' \
      '{"op":"wait","seconds":1.2}'
    shot scanner_verdict; req '{"op":"quit"}'; } | drive "$work/played"

  # Level 5: a car rolls up, the view follows it to the driver's door; the door opens; the player looks away.
  { start_level 5; go
    req '{"op":"click","target":"NextBtn"}' '{"op":"waitfor","active":"CarControllerBtn","timeout":30}' \
      '{"op":"wait","seconds":1.5}'
    shot car_at_desk
    req '{"op":"click","target":"CarControllerBtn"}' '{"op":"wait","seconds":1.2}'; shot drag_hint
    req '{"op":"look","target":"BodyScanner"}' '{"op":"wait","seconds":0.3}'; shot look_arrow
    req '{"op":"quit"}'; } | drive "$work/played"

  # Level 6: the first car's driver shows a passport whose photo is someone else's.
  { start_level 6; go
    req '{"op":"click","target":"NextBtn"}' '{"op":"waitfor","active":"CarControllerBtn","timeout":30}' \
      '{"op":"wait","seconds":1.5}' '{"op":"click","target":"CarControllerBtn"}' '{"op":"wait","seconds":1}' \
      '{"op":"look","target":"Car1/Driver"}' '{"op":"step","frames":3}' '{"op":"click","target":"CarControllerBtn"}' \
      '{"op":"click","target":"DocScanBtn"}' '{"op":"wait","seconds":0.5}' \
      '{"op":"click","target":"DocumentTray"}' '{"op":"wait","seconds":0.5}'
    shot vehicle_documents; req '{"op":"quit"}'; } | drive "$work/played"

  # Level selection with levels 7 to 10 locked: a tap on level 8's lock.
  { menu; req '{"op":"click","target":"PlayBtn"}' '{"op":"wait","seconds":1.5}' '{"op":"click","target":"Level8/Lock"}' \
      '{"op":"wait","seconds":0.1}'
    shot level_locked; req '{"op":"quit"}'; } | drive "$work/played"
done

[ -d "$out/1280x720" ] || exit 0
for picture in level_start desk_stamp scanner_verdict jail_view level_complete; do
  cp "$out/1280x720/$picture.png" "$out/$picture.png"
done
cp "$out/1280x720/drag_hint.png" "$out/car_door_open.png"
cp "$out/1280x720/vehicle_documents.png" "$out/driver_passport.png"
ls -R "$out" | head -80
