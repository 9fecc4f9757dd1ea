#!/bin/sh
# Start-up benchmark of the main window against a bare Qt window of the same
# size, both run the same way under one Xvfb display, alternately, N times.
# Prints the medians and the ratios (window / bare window) of the time from
# process start to the window shown, of the private memory (USS) once idle,
# of its written part (private dirty pages: the private clean pages of the
# libraries vary with the page cache from run to run), and of the peak RSS.
# Usage: tests/window/bench-fenetre.sh [build folder] [runs, 15 by default: on
# a shared machine the median of fewer moves by a fifth from run to run]
set -eu
build=${1:-$(dirname "$0")/../../build}
runs=${2:-15}
cmake --build "$build" --target amp_bench_fenetre >/dev/null
programme="$build/tests/window/amp_bench_fenetre"
# A program just linked has its pages dirty in the page cache until they are
# written back, and smaps counts those as private dirty pages of every process
# that maps them: written to the disk first, they count as what they are.
sync "$programme"
resultats=$(mktemp -d)
trap 'rm -rf "$resultats"' EXIT

cat >"$resultats/run.sh" <<SCRIPT
#!/bin/sh
# Inside the display: alternate the two programs so both see the same load.
i=0
while [ \$i -lt $runs ]; do
  for genre in minimal fiche; do
    AMP_BENCH_T0_NS=\$(date +%s%N) "$programme" \$genre >>"$resultats/\$genre" 2>/dev/null
  done
  i=\$((i + 1))
done
SCRIPT
chmod +x "$resultats/run.sh"
AMPLIPHONIE_STATION_URL=http://127.0.0.1:9 QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x800x24" "$resultats/run.sh"

mediane() { # file key
  sed -n "s/.*$2=\([0-9.]*\).*/\1/p" "$1" | sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'
}
for cle in shown_ms uss_kb dirty_kb peak_rss_kb; do
  m=$(mediane "$resultats/minimal" $cle)
  f=$(mediane "$resultats/fiche" $cle)
  echo "$cle minimal=$m fiche=$f ratio=$(awk -v a="$f" -v b="$m" 'BEGIN {printf "%.2f", a / b}')"
done
