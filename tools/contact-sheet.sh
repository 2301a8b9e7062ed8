#!/usr/bin/env bash
# Writes a contact sheet of the show's content: one PNG with all nineteen files of the data
# pack, pictures as the engine decodes them and the scene files' meshes drawn flat-shaded.
#   tools/contact-sheet.sh [out.png]     (default: build/release/content-sheet.png)
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-build/release/content-sheet.png}
[ -f build/release/build.ninja ] || tools/build.sh release
cmake --build build/release -j 4 --target show_pack contactsheet
build/release/assets/content/contactsheet build/release/assets/content/files "$out"
echo "contact sheet: $out"
