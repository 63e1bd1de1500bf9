#!/bin/sh
# What navigation costs in the browser build against the native one: per-call times of both nav-compare builds
# (--bench: mesh build, findPath, a frame of ten walkers), the download the navigation adds, and whether the
# browser's own Recast lays the floors out as the native one does. Run after `cmake --build --preset ci`.
#   tools/web-nav/measure.sh [BUILD_DIR]   (default build/ci)
set -eu
build=${1:-build/ci}
dir="$build/tests/web-nav"
node="node --no-experimental-fetch"
[ -f "$dir/node/nav-compare.js" ] || { echo "no Node build in $dir/node (needs emscripten, node and npm)"; exit 1; }
echo "== native (Debian's Recast/Detour)"
"$dir/nav-compare" "$dir/levels.navgeometry" --bench
echo "== Node, baked tiles (the browser build as it ships)"
$node "$dir/node/nav-compare.js" "$dir/levels.navgeometry" --bench
echo "== Node, every floor built by the browser's Recast"
$node "$dir/node/nav-compare-unbaked.js" "$dir/levels.navgeometry" --bench
echo "== download added by navigation (bytes: raw, gzip -9)"
dist="$build/web-nav-npm/node_modules/@recast-navigation/wasm/dist"
for f in "$dist/recast-navigation.wasm.js" "$dist/recast-navigation.wasm.wasm" "$dir/levels.navbake"; do
  printf '%-28s %8d %8d\n' "$(basename "$f")" "$(wc -c < "$f")" "$(gzip -9c "$f" | wc -c)"
done
echo "== the browser's Recast against the native one, every floor"
$node "$dir/node/nav-compare-unbaked.js" "$dir/levels.navgeometry" > "$dir/unbaked.txt" 2>/dev/null
"$dir/nav-compare" "$dir/levels.navgeometry" > "$dir/native.txt"
if cmp -s "$dir/native.txt" "$dir/unbaked.txt"; then echo "identical ($(wc -l < "$dir/native.txt") lines)"
else echo "differs: first at line $(cmp "$dir/native.txt" "$dir/unbaked.txt" | sed 's/.*line //')"; fi
