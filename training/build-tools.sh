# Sourced by the training scripts, which set top to the repository's top:
# build_tools TARGET... builds the named tools (and installs the packages
# they need) into build/train/bin.
build_tools() {
  local build="$top/build/train"
  "$top/scripts/install-deps" tools
  mkdir -p "$build"
  cmake -S "$top" -B "$build" -DBUILD_TESTING=OFF -DPLATEBENCH_TOOLS=ON > "$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; return 1; }
  cmake --build "$build" --parallel "$(nproc)" --target "$@"
}
