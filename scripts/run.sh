#!/usr/bin/env bash
# Installs what tavro needs, builds it and opens FILE (or a small sample
# document the project makes itself).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/build.sh"

file="${1:-}"
if [ -z "$file" ]; then
  file="$build/sample/tavro-sample.ofd"
  mkdir -p "$(dirname "$file")"
  "$build/bin/tavro-make-sample" "$file"
fi

if [ -x "$build/bin/tavro" ]; then
  exec "$build/bin/tavro" "$file"
fi
# No main window yet: render the document's pages to images instead.
out="$build/sample/pages"
mkdir -p "$out"
"$build/bin/tavro-bench-render" --out "$out" "$file"
echo "page images: $out"
