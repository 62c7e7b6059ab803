#!/usr/bin/env bash
# Runs every fuzzer for the given number of seconds (default 60) from seeds
# cut out of data.pak, after replaying the inputs kept under REGRESSIONS
# (one folder per target: tga, archive, module). Fails on the first crash,
# leak or limit breach; the input that caused it is left in artifacts/TARGET/.
#   run_fuzzers.sh [SECONDS [REGRESSIONS]]
set -euo pipefail
seconds=${1:-60}
regressions=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
./make_fuzz_seeds ../data.pak seeds
limits=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10)

found_fault() {
  grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$1"
}

for target in tga archive module; do
  mkdir -p "corpus/$target" "artifacts/$target"
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  if [ -n "$regressions" ] && [ -d "$regressions/$target" ] && [ -n "$(ls -A "$regressions/$target")" ]; then
    echo "== ${target}_fuzzer over the kept inputs in $regressions/$target"
    if ! "./${target}_fuzzer" "${limits[@]}" "$regressions/$target"/* >"$target-regressions.log" 2>&1 ||
       found_fault "$target-regressions.log"; then
      echo "${target}_fuzzer fails on a kept input; see $here/$target-regressions.log"
      exit 1
    fi
  fi
  echo "== ${target}_fuzzer for ${seconds}s"
  "./${target}_fuzzer" "corpus/$target" "seeds/$target" "${limits[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="artifacts/$target/" 2>&1 |
    tee "$target.log" | grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|Done)' || true
  if found_fault "$target.log"; then
    echo "${target}_fuzzer found a fault; see $here/$target.log and $here/artifacts/$target/"
    exit 1
  fi
done
echo "All fuzzers ran clean."
