#!/usr/bin/env bash
# The game's determinism across build types and targets: the bot's campaign (deliberate mistakes, the ads
# answering by themselves) recorded by each build given, then every recording replayed by every build. Each replay
# must meet all of its recording's state hashes and end on the same hash as every other replay of it; the native
# builds' recordings must be byte for byte the same. The Node build's is another session: its preferences fall back
# to memory (no IndexedDB under Node), which the game notices and the recording notes, so it ends elsewhere, on the
# same hash in every build. Prints one line per replay and a verdict; exits 1 on any difference.
#
# Usage: tools/replay-across-builds.sh [PRESET...]   (default: release asan; each built with cmake --preset P;
#        web is the browser build's headless game under Node, build/web/src/app/checkpoint-node.js)
#        MISTAKES=P (default 0.2), SEED=S (default 7), LEVELS=N (default 10)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(release asan)
# game PRESET ARGS...: runs that build's headless game.
game() {
  local preset="$1"
  shift
  if [ "$preset" = web ]; then
    node --no-experimental-fetch "$root/build/web/src/app/checkpoint-node.js" "$@"
  else
    "$root/build/$preset/src/app/checkpoint" "$@"
  fi
}
for p in "${presets[@]}"; do
  binary="$root/build/$p/src/app/checkpoint"
  [ "$p" = web ] && binary="$root/build/web/src/app/checkpoint-node.js"
  [ -e "$binary" ] || {
    echo "no game at ${binary#"$root/"} (cmake --preset $p && cmake --build --preset $p)" >&2
    exit 2
  }
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0
for p in "${presets[@]}"; do
  game "$p" --headless --autoplay --levels "${LEVELS:-10}" --mistakes "${MISTAKES:-0.2}" \
    --seed "${SEED:-7}" --record "$scratch/$p.ckr" > "$scratch/$p.report"
  echo "recorded by $p: $(tail -1 "$scratch/$p.report"), $(stat -c %s "$scratch/$p.ckr") bytes"
done
first=""
for p in "${presets[@]}"; do
  [ "$p" = web ] || { first="$p"; break; }
done
for recorded in "${presets[@]}"; do
  if [ -n "$first" ] && [ "$recorded" != web ] && ! cmp -s "$scratch/$first.ckr" "$scratch/$recorded.ckr"; then
    echo "the recordings of $first and $recorded differ"
    failed=1
  fi
  # Every replay of one recording ends on one hash; so do the replays of byte-identical recordings.
  ends=()
  for replayer in "${presets[@]}"; do
    out="$scratch/$recorded-by-$replayer.txt"
    status=0
    game "$replayer" --headless --replay "$scratch/$recorded.ckr" > "$out" || status=$?
    end="$(grep '^end frame ' "$out")"
    ends+=("$end")
    echo "recorded by $recorded, replayed by $replayer: $end; $(tail -1 "$out") (exit $status)"
    [ "$status" -eq 0 ] || failed=1
  done
  for e in "${ends[@]}"; do
    [ "$e" = "${ends[0]}" ] || { echo "the replays of the $recorded recording end on different hashes"; failed=1; break; }
  done
  if [ -n "$first" ] && [ "$recorded" != "$first" ] && cmp -s "$scratch/$first.ckr" "$scratch/$recorded.ckr" &&
    [ "${ends[0]}" != "$(grep '^end frame ' "$scratch/$first-by-$first.txt")" ]; then
    echo "the same recording ends otherwise when $recorded made it"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "verdict: every replay met every hash" || echo "verdict: DIFFERENCES"
exit "$failed"
