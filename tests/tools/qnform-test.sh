#!/usr/bin/env bash
# qnform as a user runs it: check (clean, misspelled, JSON, a refused link, an unknown class),
# dot (rendered by Graphviz when it is installed), classes, inspect and --load.
# Arguments: the qnform program, the demo form, the lamp library, the lamp form.
set -euo pipefail
qnform=$1 demo=$2 lamp=$3 lampform=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "qnform-test: $*" >&2
  exit 1
}
# Runs qnform; its output in $out, its exit status in $status.
run() {
  set +e
  out=$("$qnform" "$@" 2>&1)
  status=$?
  set -e
}

run check "$demo"
[[ $status -eq 0 && -z $out ]] || fail "check of the demo form: status $status, output: $out"

sed 's/^      Form1.QnDemoLabel1.InputPin$/      Form1.QnDemoLabel1.InputPn/' "$demo" >"$work/misspelled.dfm"
run check "$work/misspelled.dfm"
[[ $status -eq 1 ]] || fail "check of a misspelled form: status $status"
[[ $(wc -l <<<"$out") -eq 1 && $out == "$work/misspelled.dfm:66:7: "*InputPn* ]] ||
  fail "check of a misspelled form printed: $out"
run check --json "$work/misspelled.dfm"
[[ $status -eq 1 && $out == *'"line": 66, "column": 7, "kind": "waits"'* ]] ||
  fail "check --json printed: $out"

run check "$lampform"
[[ $status -eq 1 && $out == "$lampform:2:17: class TQnTestLamp not found"* ]] ||
  fail "check without the lamp library: status $status, output: $out"
run check --load "$lamp" "$lampform"
[[ $status -eq 1 && $(wc -l <<<"$out") -eq 1 &&
  $out == "$lampform:7:7: "*"is refused: no common data type from Form1.QnDemoButton1.OutputPin"* ]] ||
  fail "check of the lamp form: status $status, output: $out"

run dot "$demo"
[[ $status -eq 0 && $out == "digraph forms {"* && $out == *'"Form1.QnDemoButton1":p0 -> "Form1.QnDemoLabel1":p0;'* ]] ||
  fail "dot printed: $out"
if command -v dot >/dev/null; then
  run dot -o "$work/demo.svg" "$demo"
  [[ $status -eq 0 ]] && grep -q '<svg' "$work/demo.svg" || fail "dot -o demo.svg: $out"
fi

run classes --load "$lamp"
[[ $status -eq 0 && $out == *"TQnDemoAdd (a TComponent): OutputPin, InputPins.Pin [0]"* &&
  $out == *"TQnTestLamp (a TComponent): LightPin"* ]] || fail "classes printed: $out"
run inspect TQnDemoLabel
[[ $status -eq 0 && $out == *"  InputPin: sink pin, accepts 32 bit Integer single"* &&
  $out == *"  EnableInputPin: sink pin, accepts Boolean single"* ]] || fail "inspect printed: $out"
run inspect --json TQnDemoCheckBox
[[ $status -eq 0 && $out == *'"kind": "state pin"'* ]] || fail "inspect --json printed: $out"
run inspect TQnNoSuchClass
[[ $status -eq 1 ]] || fail "inspect of an unknown class: status $status"
run check
[[ $status -eq 2 ]] || fail "check without forms: status $status"
echo "qnform-test: all passed"
