#!/usr/bin/env bash
# Runs libFuzzer targets of tests/fuzz for a bounded time each:
#   run-fuzzers.sh BUILD_DIR SECONDS TARGET...   (TARGET: Form, Tokens or Values)
# Each target grows its corpus in BUILD_DIR/fuzz-corpus/<target>, seeded from tests/fuzz/corpus
# and tests/fuzz/regressions; a finding is kept in BUILD_DIR/fuzz-findings and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
shift 2
status=0
findings=$build/fuzz-findings
mkdir -p "$findings"
for target in "$@"; do
  folder=$(echo "$target" | tr '[:upper:]' '[:lower:]')
  if [[ ! -d tests/fuzz/corpus/$folder || ! -x $build/tests/fuzz/fuzz_$target ]]; then
    echo "fuzz: no target $target (built: $(find "$build/tests/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable -printf '%f '))" >&2
    exit 2
  fi
  corpus=$build/fuzz-corpus/$folder
  mkdir -p "$corpus"
  seeds=(tests/fuzz/corpus/"$folder")
  [[ -d tests/fuzz/regressions/$folder ]] && seeds+=(tests/fuzz/regressions/"$folder")
  log=$build/fuzz-$folder.log
  echo "fuzz: $target for ${seconds}s"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -dict=tests/fuzz/form.dict -print_final_stats=1 \
    -artifact_prefix="$findings/$folder-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$log" | sed 's/^/  /'
  else
    echo "fuzz: $target found a fault (log: $log, the input in $findings):" >&2
    grep -E -A3 '^(finding:|==[0-9]+==ERROR)|runtime error' "$log" | head -40 >&2
    status=1
  fi
done
exit $status
