#!/usr/bin/env bash
# The robustness harnesses on a large budget: kills during play, fuzzed level files, fuzzed automation lines, the
# soak. The same harnesses run in CTest on a small one (tests/harness). Each prints its report (what it exercised,
# then every finding on a FINDING line); the script exits 1 when any harness found something.
#
# Usage: tools/harness.sh [kill|fuzz-levels|fuzz-protocol|soak|all] [--minutes M] [--seed S] [--preset P]
#   kill, fuzz-levels, fuzz-protocol   run for M minutes each (default 3) on the preset's build (default ci)
#   soak                               1000 level plays under the sanitizers (asan preset), memory sampled, then
#                                      3000 in the release build, whose resident memory may grow at most 2 %
#                                      after the warm-up (LEVELS=N sets the plays of both)
#   all                                all four, one after the other (the default)
# Extra arguments after -- go to checkpoint-harness (e.g. -- --trace). docs/reliability.md has what each found.
set -euo pipefail
source "$(dirname "$0")/setup.sh"

what=all
minutes=3
seed="$(date +%s)"
preset=ci
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    kill|fuzz-levels|fuzz-protocol|soak|all) what="$1" ;;
    --minutes) minutes="$2"; shift ;;
    --seed) seed="$2"; shift ;;
    --preset) preset="$2"; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "usage: $0 [kill|fuzz-levels|fuzz-protocol|soak|all] [--minutes M] [--seed S] [--preset P] [-- ARGS]" >&2
       exit 2 ;;
  esac
  shift
done
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

built=()
harness_of() {  # harness_of PRESET -> the checkpoint-harness of that build, built first (once per run)
  if [[ ! " ${built[*]} " =~ " $1 " ]]; then
    cp_build "$1" checkpoint checkpoint-harness >&2
    built+=("$1")
  fi
  echo "$cp_root/build/$1/tests/harness/checkpoint-harness"
}

status=0
run() {  # run PRESET SUBCOMMAND ARGS...: one harness, timed, its exit status remembered
  local exe start preset_of_run="$1"
  exe="$(harness_of "$1")"
  shift
  echo "== $* (seed $seed, $preset_of_run build)"
  start=$SECONDS
  "$exe" "$@" --seed "$seed" "${extra[@]}" || status=1
  echo "== took $((SECONDS - start)) s"
}

seconds=$((minutes * 60))
case "$what" in kill|all) run "$preset" kill --seconds "$seconds" ;; esac
case "$what" in fuzz-levels|all) run "$preset" fuzz-levels --seconds "$seconds" ;; esac
case "$what" in fuzz-protocol|all) run "$preset" fuzz-protocol --seconds "$seconds" ;; esac
case "$what" in
  soak|all)
    run asan soak --levels "${LEVELS:-1000}" --mistakes 0.2
    run release soak --levels "${LEVELS:-3000}" --mistakes 0.2 --max-growth 2
    ;;
esac
exit $status
