#!/usr/bin/env bash
# Runs every fuzzer for the given number of seconds (default 60) from seeds
# cut out of data.pak. Fails on the first crash, leak or limit breach.
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
./make_fuzz_seeds ../data.pak seeds
for target in tga archive module; do
  mkdir -p "corpus/$target"
  echo "== ${target}_fuzzer for ${seconds}s"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "./${target}_fuzzer" "corpus/$target" "seeds/$target" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -timeout=10 -print_final_stats=1 2>&1 | tee "$target.log" | grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY|Done)' || true
  if grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$target.log"; then
    echo "${target}_fuzzer found a fault; see $here/$target.log"
    exit 1
  fi
done
echo "All fuzzers ran clean."
