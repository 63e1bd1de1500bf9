#!/usr/bin/env bash
# Redraws every picture of docs/screenshots with one command:
#   tools/screenshots.sh OUTDIR [QUALITY]      (after a build of the ci preset; no display needed)
# QUALITY is the renderer's quality level, 0 (Very Low) to 5 (Ultra); 5 unless told.
#
# OUTDIR/WxH/MOMENT.png, at the four screen shapes a phone game must read on: 1280x720 (16:9), 2400x1080 and
# 1600x720 (20:9) and 1024x768 (4:3). Each shape gets every screen and every moment of play a player meets:
#   consent_dialog        a first start: the terms over the loading cover
#   main_menu             the menu over the checkpoint hall, the banner loaded under it
#   exit_dialog           the back key on the main menu
#   level_selection       the ten tiles, only level 1 open
#   shop, settings        the shop's grid of offers; the settings
#   character_selection   the officers' stage with the first officer; officer_2 .. officer_6 the others
#   popup                 "Not Enough Coins" over the stage
#   loading               a level's loading cover
#   level_intro           the level's introduction card with its goal
#   level_start           the desk after Start, Next pulsing
#   desk_stamp            a passenger scanned: the stamp, the document tray, Pass and Arrest pulsing
#   document_viewer       the ID card at a readable size over the scene
#   decision_answer       the answer to a decision and the tally moving
#   pause                 the pause card
#   jail_view             an arrest's jail scene
#   level_complete_counting, level_complete   the result card counting the coins up, then with its debrief and the
#                         level it unlocked
#   level_failed          three wrong decisions: the failed card with its debrief
#   level_locked          a tap on a locked level: the tile shakes and says what unlocks it
#   level_unlocked        a rewarded video watched on level selection: the unlock announced
#   scanner_verdict       level 3: the view turned to the body scanner, the button its door names pulsing
#   interstitial          a pause in level 3 after a level won: the full-screen ad, its close button up
#   car_at_desk           level 5: the view turned to a car's driver's door, the vehicle's prompt, Inspect pulsing
#   drag_hint             the door open and the hint to drag the view onto the driver
#   look_arrow            the player turned away from the car: an arrow at the edge points back to it
#   vehicle_documents     level 6: the ID card and the driver's passport side by side (a photo that differs)
#   debug_overlay         the debug overlay (F3) over level 1's desk
# OUTDIR/quality-0/: a few of them at quality level 0 at 1280x720, beside the same at QUALITY, to compare.
# OUTDIR itself: the renderer's showcase hall and the widgets test pictures (not per shape).
# OUTDIR/web/WxH/: the browser build in headless Chromium at 20:9 and 4:3 (tools/web-screenshots.mjs), when the
# web preset is built and node is there.
# The banner is told it loaded in every run, as a player online sees it; interstitials and rewarded videos reach
# the screen only where a picture asks for them (--ads manual). The window is driven through the automation
# interface (docs/automation.md); the bot first plays levels 1 to 5 headless into a scratch data folder, so that
# levels 3 to 6 are open. SIZES="1280x720 ..." draws only those shapes; every PNG is recompressed with optipng
# when it is installed.
set -euo pipefail
out="${1:?usage: tools/screenshots.sh OUTDIR [QUALITY]}"
quality="${2:-5}"
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${CHECKPOINT_EXE:-$root/build/ci/src/app/checkpoint}"
tool="${CHECKPOINT_SCREENSHOTS:-$root/build/ci/tools/checkpoint-screenshots}"
sizes=(${SIZES:-1280x720 2400x1080 1600x720 1024x768})
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
"$exe" --headless --autoplay --levels 5 --data-dir "$work/played" >/dev/null 2>&1

# The requests of one window session, written to standard input by the session functions below; `dir` is where
# its pictures go, `size` and `level` its window and quality.
dir="" size="" level=""
drive() {  # the window under --control on a copy of data folder $1 (or a fresh one), fed a session's requests
  local data="$work/session"
  rm -rf "$data"
  if [ -n "${1:-}" ]; then cp -r "$1" "$data"; fi
  "$exe" --control --ads manual --quality "$level" --window-size "$size" --data-dir "$data" 2>/dev/null |
    grep -v '"ok":true' || true
}
req() { printf '%s\n' "$@"; }
shot() { req "{\"op\":\"screenshot\",\"path\":\"$dir/$1.png\"}"; }
click() { req "{\"op\":\"click\",\"target\":\"$1\"}"; }
wait_s() { req "{\"op\":\"wait\",\"seconds\":$1}"; }
# The advertising manager's set-up asks for a banner, an interstitial and a rewarded video: the banner loads.
online() { req '{"op":"step","frames":1}' '{"op":"ad","network":"admob","event":"banner-loaded"}'; }
menu() { req '{"op":"waitfor","active":"PlayBtn","timeout":30}' '{"op":"wait","seconds":3.5}'; }
start_level() { menu; click PlayBtn; wait_s 1.5; click "Level$1"; wait_s 3.4; }
go() { req '{"op":"waitfor","active":"IntroStartBtn","timeout":10}'; click IntroStartBtn; wait_s 0.5; }
# One passenger straight to the desk: Next, then the scan.
desk_turn() {
  req '{"op":"waitfor","active":"NextBtn","timeout":30}' '{"op":"click","target":"NextBtn"}' \
    '{"op":"waitfor","active":"DocScanBtn","timeout":30}' '{"op":"wait","seconds":0.6}' \
    '{"op":"click","target":"DocScanBtn"}' '{"op":"wait","seconds":0.5}'
}
decide() { click "$1"; wait_s 0.15; }
# The first car of level $1 at the desk, its door opened.
car_at_desk() {
  start_level "$1"; go
  click NextBtn; req '{"op":"waitfor","active":"CarControllerBtn","timeout":30}'; wait_s 1.5
}

# A first start on fresh data: the menus, then level 1 from its introduction to a win with two wrong decisions
# (the wanted second passenger passed, the third arrested), and a restart played all wrong.
first_start() {
  online; wait_s 1.2; shot consent_dialog
  req '{"op":"dialog","button":"Ok"}'; wait_s 3; shot main_menu
  req '{"op":"key","key":"escape"}'; wait_s 0.2; shot exit_dialog; req '{"op":"dialog","button":"No"}'
  click PlayBtn; wait_s 0.6; shot level_selection; click BackBtn; wait_s 0.4
  click ShopBtn; wait_s 0.6; shot shop; click BackBtn; wait_s 0.4
  click SettingsBtn; wait_s 0.6; shot settings; click BackBtn; wait_s 0.4
  click CharacterSelectionBtn; wait_s 1; shot character_selection
  for n in 2 3 4 5 6; do click RightBtn; wait_s 0.6; shot "officer_$n"; done
  click UnlockCharacterBtn; wait_s 0.6; shot popup
  click OkBtn; wait_s 1.2; click BackBtn; wait_s 0.5
  click PlayBtn; wait_s 0.6; click Level1; wait_s 1; shot loading; wait_s 2.6
  shot level_intro; go; shot level_start
  desk_turn; shot desk_stamp
  click DocumentTray; wait_s 0.5; shot document_viewer
  click CloseBtn; decide PassBtn; shot decision_answer
  wait_s 0.4; click PauseBtn; wait_s 0.8; shot pause; click ResumeBtn; wait_s 1.2
  desk_turn; decide PassBtn
  desk_turn; decide ArrestBtn; wait_s 2; shot jail_view
  req '{"op":"waitfor","active":"LevelCompleteMenu","timeout":40}'; wait_s 1.5; shot level_complete_counting
  wait_s 4.5; shot level_complete
  click RestartBtn; wait_s 4.4; go
  desk_turn; decide ArrestBtn; desk_turn; decide PassBtn; desk_turn; decide ArrestBtn
  req '{"op":"waitfor","active":"LevelFailMenu","timeout":40}'; wait_s 3; shot level_failed
  req '{"op":"quit"}'
}

# Levels 1 to 5 won: level selection with a tap on level 8's lock, then a rewarded video that opens level 7.
level_selection() {
  online; menu; click PlayBtn; wait_s 1.5
  click Level8/Lock; wait_s 0.1; shot level_locked; wait_s 3
  req '{"op":"ad","network":"vidrix","event":"ready","placement":"rewardedVideo"}' '{"op":"step","frames":2}'
  click RewardedBtn; req '{"op":"step","frames":2}'
  req '{"op":"ad","network":"vidrix","event":"start","placement":"rewardedVideo"}' '{"op":"step","frames":2}'
  req '{"op":"ad","network":"vidrix","event":"finish","placement":"rewardedVideo","result":"finished"}'
  wait_s 0.5; shot level_unlocked
  req '{"op":"quit"}'
}

# Level 3: the first passenger goes through the body scanner, and the view turns to its verdict; then a pause
# brings the interstitial that has loaded meanwhile.
scanner() {
  online; start_level 3; go
  click NextBtn; req '{"op":"waitfor","active":"TableBtn","timeout":30}'; wait_s 1.2
  shot scanner_verdict
  req '{"op":"ad","network":"admob","event":"interstitial-loaded"}' '{"op":"step","frames":1}'
  click PauseBtn; wait_s 6; shot interstitial
  req '{"op":"quit"}'
}

# Level 5: a car rolls up, the view follows it to the driver's door; the door opens; the player looks away.
car() {
  online; car_at_desk 5; shot car_at_desk
  click CarControllerBtn; wait_s 1.2; shot drag_hint
  req '{"op":"look","target":"BodyScanner"}'; wait_s 0.3; shot look_arrow
  req '{"op":"quit"}'
}

# Level 6: the first car's driver shows a passport whose photo is someone else's.
passport() {
  online; car_at_desk 6
  click CarControllerBtn; wait_s 1; req '{"op":"look","target":"Car1/Driver"}' '{"op":"step","frames":3}'
  click CarControllerBtn; click DocScanBtn; wait_s 0.5; click DocumentTray; wait_s 0.5
  shot vehicle_documents
  req '{"op":"quit"}'
}

level="$quality"
for size in "${sizes[@]}"; do
  dir="$out/$size"
  mkdir -p "$dir"
  first_start | drive
  level_selection | drive "$work/played"
  scanner | drive "$work/played"
  car | drive "$work/played"
  passport | drive "$work/played"
done
# The debug overlay, and the renderer's showcase hall and widgets.
"$tool" "$out" --quality "$quality" "${sizes[@]}" >/dev/null

# The lowest quality level beside the chosen one, at 1280x720: the desk, the documents, a car, the hall.
if [ "$quality" != 0 ]; then
  dir="$out/quality-0" size=1280x720 level=0
  mkdir -p "$dir"
  first_start | drive
  car | drive "$work/played"
  passport | drive "$work/played"
  "$tool" "$work/hall" --quality 0 >/dev/null
  cp "$work/hall/showcase_hall.png" "$dir/"
  keep=(level_start.png document_viewer.png car_at_desk.png vehicle_documents.png showcase_hall.png)
  for picture in "$dir"/*.png; do
    case " ${keep[*]} " in *" $(basename "$picture") "*) ;; *) rm "$picture" ;; esac
  done
fi

# The browser build, at a phone's 20:9 and a tablet's 4:3.
if [ -f "$root/build/web/site/checkpoint.js" ] && command -v node >/dev/null && [ -d "$root/node_modules" ]; then
  (cd "$root" && node tools/web-screenshots.mjs "$out/web")
else
  echo "no browser pictures: build the web preset first (source tools/setup.sh && cp_install_npm && cp_build web)"
fi

if command -v optipng >/dev/null; then
  find "$out" -name '*.png' -newer "$work/played" -print0 | xargs -0 -r -n 8 -P 4 optipng -quiet -o2 -strip all
fi
du -sh "$out"
