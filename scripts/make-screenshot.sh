#!/usr/bin/env bash
# Draws docs/editor.png, the picture in the README: the bundled example layout
# as the editor shows it, after a few seconds of live polling, drawn by the
# project's own `nmltool render` with the delivered plug-ins. The plug-ins are
# registered in a registry of this script's own, so the user's stays as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release >/dev/null
cmake --build --preset release --target nmltool nvplugin NV2Gen_CPUinfo NV2Vis_Graph

bin=build/release/bin
registry=$(mktemp -d)
trap 'rm -rf "$registry"' EXIT
export NV_REGISTRY_DIR=$registry
for module in NV2Gen_CPUinfo.so NV2Vis_Graph.so; do
  "$bin/nvplugin" install "$bin/$module" >/dev/null
done
mkdir -p docs
"$bin/nmltool" render examples/cpu-graph.nml docs/editor.png --seconds "${SECONDS_OF_POLLING:-8}" --desktop 640x360
echo "make-screenshot: wrote docs/editor.png"
