#!/usr/bin/env bash
# Takes a picture of every screen a player meets, at each phone shape the game is laid out for: 1280x720 (16:9),
# 2400x1080 and 1600x720 (20:9) and 1024x768 (4:3). For each size the window is driven through the automation
# interface from a first start: the consent dialog over the loading cover, the main menu with the banner (the
# simulated network is told it loaded; no full-screen ad is let through), the exit dialog the back key opens,
# level selection, the shop, settings, the officers with the "Not Enough Coins" popup, a level's loading cover,
# play, a passenger at the desk, pause, level complete and, after a restart played wrong, level failed.
# Usage: tools/screen-tour.sh OUTDIR [WxH ...]   (after a build of the ci preset; no display needed)
# Writes OUTDIR/WxH/NAME.png.
set -euo pipefail
out="${1:?usage: tools/screen-tour.sh OUTDIR [WxH ...]}"
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 2400x1080 1600x720 1024x768)
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="${CHECKPOINT_EXE:-$root/build/ci/src/app/checkpoint}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

for size in "${sizes[@]}"; do
  dir="$out/$size"
  mkdir -p "$dir"
  data="$(mktemp -d)"
  shot() { printf '{"op":"screenshot","path":"%s/%s.png"}\n' "$dir" "$1"; }
  click() { printf '{"op":"click","target":"%s"}\n' "$1"; }
  wait_s() { printf '{"op":"wait","seconds":%s}\n' "$1"; }
  # One passenger straight to the desk: Next, then scan its document.
  desk_turn() {
    printf '%s\n' '{"op":"waitfor","active":"NextBtn","timeout":30}' '{"op":"click","target":"NextBtn"}' \
      '{"op":"waitfor","active":"DocScanBtn","timeout":30}' '{"op":"click","target":"DocScanBtn"}' \
      '{"op":"wait","seconds":0.5}'
  }
  {
    printf '%s\n' '{"op":"step","frames":1}' '{"op":"ad","network":"admob","event":"banner-loaded"}'
    wait_s 1.2; shot consent_dialog
    printf '%s\n' '{"op":"dialog","button":"Ok"}'
    wait_s 3; shot main_menu
    printf '%s\n' '{"op":"key","key":"escape"}'; wait_s 0.2; shot exit_dialog
    printf '%s\n' '{"op":"dialog","button":"No"}'
    click PlayBtn; wait_s 0.6; shot level_selection; click BackBtn; wait_s 0.4
    click ShopBtn; wait_s 0.6; shot shop; click BackBtn; wait_s 0.4
    click SettingsBtn; wait_s 0.6; shot settings; click BackBtn; wait_s 0.4
    click CharacterSelectionBtn; wait_s 1; shot character_selection
    click RightBtn; wait_s 0.3; click UnlockCharacterBtn; wait_s 0.6; shot popup
    click OkBtn; wait_s 1.2; click BackBtn; wait_s 0.5
    click PlayBtn; wait_s 0.6; click Level1; wait_s 1; shot loading
    wait_s 3; shot play
    desk_turn; shot desk_stamp
    click PassBtn; wait_s 0.5
    click PauseBtn; wait_s 0.8; shot pause; click ResumeBtn; wait_s 1.2
    # Level 1's second passenger is the wanted one: arrest, then pass the third.
    desk_turn; click ArrestBtn; desk_turn; click PassBtn
    printf '%s\n' '{"op":"waitfor","active":"LevelCompleteMenu","timeout":40}'; wait_s 1.5; shot level_complete_counting
    wait_s 4; shot level_complete
    click RestartBtn; wait_s 1.2; wait_s 3.2
    # Every decision wrong: the third fails the level.
    desk_turn; click ArrestBtn; desk_turn; click PassBtn; desk_turn; click ArrestBtn
    printf '%s\n' '{"op":"waitfor","active":"LevelFailMenu","timeout":40}'; wait_s 3; shot level_failed
    printf '%s\n' '{"op":"quit"}'
  } | SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$exe" --control --ads manual --window-size "$size" --data-dir "$data" 2>/dev/null | grep -v '"ok":true' || true
  rm -rf "$data"
done
ls "$out"/*
