#!/usr/bin/env bash
# Regenerates the metafiles of the rendering comparison and their reference rasters with
# Inkscape (Debian package inkscape), an independent metafile producer and renderer:
#   drawing-paths.{emf,wmf}  Inkscape's default export: text becomes filled outlines
#   drawing-text.{emf,wmf}   the same drawing with text kept as text records
#   <file>.png               Inkscape's own rendering of each metafile, 1024 pixels wide
# The tests read only the files written here; Inkscape is not needed to run them.
set -euo pipefail
cd "$(dirname "$0")"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
cat > "$profile/preferences.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<inkscape version="1">
  <group id="extensions" org.inkscape.output.emf.textToPath="false" org.inkscape.output.wmf.textToPath="false" />
</inkscape>
XML
export INKSCAPE_PROFILE_DIR="$profile/default"
mkdir -p "$INKSCAPE_PROFILE_DIR"
for type in emf wmf; do
  inkscape drawing.svg --export-type=$type --export-filename=drawing-paths.$type 2>/dev/null
  INKSCAPE_PROFILE_DIR="$profile" inkscape drawing.svg --export-type=$type --export-filename=drawing-text.$type 2>/dev/null
done
render() {
  inkscape "$1" --export-type=png --export-width=1024 --export-background=white \
    --export-background-opacity=1 --export-filename="$2" 2>/dev/null
}
for f in drawing-paths.emf drawing-paths.wmf drawing-text.emf drawing-text.wmf; do
  render "$f" "$f.png"
done
