#!/usr/bin/env bash
# Fresh machine to running editor: installs missing packages, builds the
# release preset's programs and plug-ins, registers the delivered plug-ins for
# the current user and starts the editor on the bundled example layout.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
# Only what runs here: the editor, the tools, the plug-ins and their files
# (scripts/test.sh builds the tests and benchmarks).
cmake --build --preset release --target app -j "$(nproc 2>/dev/null || echo 2)"

bin=build/release/bin
# Every plug-in library the build put beside the program.
if [ -x "$bin/nvplugin" ]; then
  for module in "$bin"/NV2Gen_*.so "$bin"/NV2Vis_*.so; do
    [ -f "$module" ] && "$bin/nvplugin" install "$module"
  done
else
  echo "run.sh: the plug-in installer is not built yet; skipping the plug-ins' registration"
fi

if [ -x "$bin/vorletted" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No screen to show it on: run it on a virtual display rather than fail.
    echo "run.sh: no display found; starting the editor on a virtual display (xvfb-run)"
    exec xvfb-run -a "$bin/vorletted" "$bin/examples/cpu-graph.nml"
  fi
  exec "$bin/vorletted" "$bin/examples/cpu-graph.nml"
else
  echo "run.sh: the editor is not part of this build yet; the libraries, plug-ins and tools are in $bin"
fi
