#!/usr/bin/env bash
# Builds and runs the examples as a user would, outside the tree, and checks their output:
#   1. QnPins installed into a temporary prefix, each example built against it by find_package,
#      and the form tool of that prefix checking the thermostat's form with its classes loaded;
#   2. the mixer built by hand from the pkg-config files of that prefix;
#   3. the mixer built with QnPins as a subproject (add_subdirectory), GoogleTest and Qt hidden.
# Usage: scripts/check-examples.sh BUILD_DIR (a configured and built tree of QnPins).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-examples.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check NAME EXPECTED PROGRAM [ARGS...]: runs the program and compares its output.
check() {
  local name=$1 expected=$2
  shift 2
  if ! diff -u "$expected" <("$@"); then
    echo "examples: $name printed something else than $expected" >&2
    exit 1
  fi
  echo "examples: $name ok"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for example in thermostat mixer colour; do
  cmake -S "$root/examples/$example" -B "$work/$example" -G Ninja \
    -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
  cmake --build "$work/$example" >/dev/null
  check "$example (find_package)" "$root/examples/$example/expected-output.txt" \
    "$work/$example/$example"
done

# The form tool checks the thermostat's stored form with the example's classes loaded: no link
# waits and none is refused, so it exits 0 (what it prints is the components' own output).
if ! "$work/prefix/bin/qnform" check --load "$work/thermostat/libthermostat_classes.so" \
  "$root/examples/thermostat/House.dfm" >"$work/qnform-check.txt"; then
  echo "examples: qnform check --load of the thermostat's form failed:" >&2
  cat "$work/qnform-check.txt" >&2
  exit 1
fi
echo "examples: thermostat's form (qnform check --load) ok"

export PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig"
# shellcheck disable=SC2046 # the flags are words
g++ -o "$work/mixer-pc" "$root"/examples/mixer/{main,Mixer}.cpp \
  $(pkg-config --cflags --libs qnpins-stdtypes)
check "mixer (pkg-config)" "$root/examples/mixer/expected-output.txt" "$work/mixer-pc"

cmake -S "$root/examples/mixer" -B "$work/mixer-sub" -G Ninja -DQNPINS_SOURCE_DIR="$root" \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON --no-warn-unused-cli \
  >/dev/null
cmake --build "$work/mixer-sub" >/dev/null
check "mixer (add_subdirectory)" "$root/examples/mixer/expected-output.txt" "$work/mixer-sub/mixer"
