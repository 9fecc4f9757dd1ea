#!/bin/sh
# Renders the main window under Xvfb into <build>/apercu-fenetre/*.png.
# Usage: tests/window/apercu-fenetre.sh [build folder]
set -eu
build=${1:-$(dirname "$0")/../../build}
cmake --build "$build" --target amp_apercu_fenetre
sortie="$build/apercu-fenetre"
mkdir -p "$sortie"
AMPLIPHONIE_STATION_URL=http://127.0.0.1:9 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" "$build/tests/window/amp_apercu_fenetre" "$sortie"
ls "$sortie"
