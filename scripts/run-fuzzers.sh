#!/usr/bin/env bash
# Runs each libFuzzer target of tests/fuzz for a bounded time: run-fuzzers.sh BUILD_DIR SECONDS
# TARGET... Each target grows its corpus in BUILD_DIR/fuzz-corpus/TARGET, seeded from the project's
# corpus and regressions; a finding is kept in BUILD_DIR/fuzz-findings and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 seconds=$2
shift 2
status=0
for target in "$@"; do
  name=$(echo "$target" | tr '[:upper:]' '[:lower:]')
  folder=$name
  [[ $name == tokens || $name == values || $name == form ]] || { echo "fuzz: no target $target" >&2; exit 2; }
  corpus=$build/fuzz-corpus/$name
  findings=$build/fuzz-findings
  mkdir -p "$corpus" "$findings"
  seeds=(tests/fuzz/corpus/"$folder")
  [[ -d tests/fuzz/regressions/$folder ]] && seeds+=(tests/fuzz/regressions/"$folder")
  log=$build/fuzz-$name.log
  echo "fuzz: $target for ${seconds}s"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=16384 -dict=tests/fuzz/form.dict -print_final_stats=1 \
    -artifact_prefix="$findings/$name-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::average_exec_per_sec)' "$log" | sed 's/^/  /'
  else
    echo "fuzz: $target found a fault (log: $log, input in $findings):" >&2
    grep -E -A3 '^(finding:|==[0-9]+==ERROR)|runtime error' "$log" | head -40 >&2
    status=1
  fi
done
exit $status
