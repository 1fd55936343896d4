#!/usr/bin/env bash
# Runs every test program whole, as one process (ctest runs one test a process): once in its own
# order, then shuffled with each seed of WHOLE_SEEDS. A test that only passes alone leans on state
# an earlier test left behind, or on a fresh process; this finds it.
#   bash scripts/run_whole_programs.sh [preset] [program pattern]
# e.g. bash scripts/run_whole_programs.sh default 'scenes_(shelf|home)'. Programs run side by side
# (WHOLE_JOBS, default the number of cores); each run's output is kept in
# build/<preset>/whole/<program>-<order>.log and named when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

preset="${1:-default}"
pattern="${2:-.}"
seeds="${WHOLE_SEEDS:-1 2 3}"
jobs="${WHOLE_JOBS:-$(nproc)}"
tests_dir="$PWD/build/$preset/tests"
logs="$PWD/build/$preset/whole"
[ -d "$tests_dir" ] || { echo "no build in $tests_dir: bash scripts/build $preset" >&2; exit 2; }
mkdir -p "$logs"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# As ctest gives them (cmake/Modules.cmake).
export ENGINE_RES_DIR="$PWD"
export ENGINE_TEST_DATA="$PWD/tests/data"

runs=()
for program in "$tests_dir"/test_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name="$(basename "$program")"
  [[ "$name" =~ $pattern ]] || continue
  runs+=("$name ordered")
  for seed in $seeds; do
    runs+=("$name $seed")
  done
done
[ "${#runs[@]}" -gt 0 ] || { echo "no test program matches $pattern" >&2; exit 2; }

run_one() {
  local name="$1" order="$2" log
  log="$logs/$name-$order.log"
  local args=()
  [ "$order" = ordered ] || args=(--gtest_shuffle "--gtest_random_seed=$order")
  if (cd "$tests_dir" && "./$name" "${args[@]}") >"$log" 2>&1; then
    echo "ok      $name $order"
  else
    echo "FAILED  $name $order: $log"
    grep -E '^\[  FAILED  \]' "$log" | sort -u | head -20
    return 1
  fi
}
export -f run_one
export tests_dir logs

status=0
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one $0 $1' || status=1
if [ "$status" -eq 0 ]; then
  echo "every program passed whole (${#runs[@]} runs)"
else
  echo "some programs fail when run whole" >&2
fi
exit "$status"
