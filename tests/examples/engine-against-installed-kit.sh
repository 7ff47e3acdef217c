#!/usr/bin/env bash
# engine-against-installed-kit.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1" source="$2"
work="$(mktemp -d /tmp/platebench-kit-XXXXXX)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

echo "== cmake --install into an empty folder"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
(cd "$prefix" && find . -type f | sort)
engine="$(find "$prefix" -path "*/platebench/libOutPutDLL.so")"

echo "== the example engine with find_package(platebench-engine)"
cmake -S "$source/examples/engine" -B "$work/example" -DCMAKE_PREFIX_PATH="$prefix" > "$work/example.log"
cmake --build "$work/example" >> "$work/example.log"

echo "== the example engine with pkg-config"
mkdir "$work/by-pkg-config"
cflags="$(PKG_CONFIG_PATH="$prefix/share/pkgconfig" pkg-config --cflags platebench-engine)"
echo "pkg-config --cflags platebench-engine: $cflags"
cc -shared -fPIC -Wall -Wextra -Werror $cflags "$source/examples/engine/engine.c" \
  -o "$work/by-pkg-config/libOutPutDLL.so"

cd "$work"
echo "== platebench-eval check on the example engine"
"$prefix/bin/platebench-eval" check --timeout 120 --engine "$work/example/libOutPutDLL.so"
"$prefix/bin/platebench-eval" check --timeout 120 --engine "$work/by-pkg-config/libOutPutDLL.so" > /dev/null

echo "== platebench-eval on samples/, the example engine and the installed default engine"
"$prefix/bin/platebench-eval" --jobs 2 --timeout 120 --engine "$work/example/libOutPutDLL.so" \
  --json example.json "$source/samples" | grep -E "^(engine|scored|exact)"
grep -q '"exact": 2' example.json || { echo "the example engine did not read both samples' names"; exit 1; }
"$prefix/bin/platebench-eval" --jobs 2 --timeout 120 --engine "$engine" "$source/samples" |
  grep -E "^(engine|scored|exact)"
"$prefix/bin/platebench-eval" --jobs 2 --timeout 120 --json default.json "$source/samples" > /dev/null
grep -q '"exact": 2' default.json || { echo "the installed default engine did not read both samples"; exit 1; }
echo "== all done"
