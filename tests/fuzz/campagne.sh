#!/bin/sh
# Runs the libFuzzer targets one after another (one process each, nice 15),
# each up to a million executions with inputs up to 4 MiB, starting from the
# corpus kept in the repository and its starting inputs; new inputs go to a
# work folder. Then, per target, the work folder's inputs that reach new
# coverage are merged into the kept corpus (-merge=1) and the result is
# minimised again; inputs above 64 KiB are left out of the kept corpus, which
# seeds every run and must stay quick to mutate.
#
#   tests/fuzz/campagne.sh BUILD_DIR WORK_DIR SECONDS_PER_TARGET [target...]
#
# With AMP_FUZZ_FIN set (seconds since the epoch), each target gets at most
# an equal share of the time left until then, what earlier ones left included.
#
# Prints one line per target: executions, seconds, crashes, new inputs and
# features; crash inputs are left in WORK_DIR/artefacts. Each kept corpus,
# merged and minimised, is left in WORK_DIR/<target>.fusion.min, to be
# copied over tests/fuzz/corpus/<target> once looked at.
set -u
construit=$1 travail=$2 secondes=$3
shift 3
racine=$(cd "$(dirname "$0")/../.." && pwd)
cibles=${*:-"base64 gunzip entites lien icy adts ini reduction xml document"}
mkdir -p "$travail/artefacts"

programme() {
  for dossier in tests/station/fuzz tests/audio/fuzz tests/settings/fuzz; do
    [ -x "$construit/$dossier/fuzz_$1" ] && { echo "$construit/$dossier/fuzz_$1"; return; }
  done
}

graines() {
  for dossier in tests/station/fuzz/graines tests/audio/fuzz/graines tests/settings/fuzz/graines; do
    [ -d "$racine/$dossier/$1" ] && echo "$racine/$dossier/$1"
  done
}

restantes=$(echo $cibles | wc -w)
for cible in $cibles; do
  duree_cible=$secondes
  if [ -n "${AMP_FUZZ_FIN:-}" ]; then
    part=$(((AMP_FUZZ_FIN - $(date +%s)) / restantes))
    [ "$part" -lt "$duree_cible" ] && duree_cible=$part
    [ "$duree_cible" -lt 10 ] && duree_cible=10
  fi
  restantes=$((restantes - 1))
  f=$(programme "$cible")
  [ -n "$f" ] || { echo "$cible: no program in $construit"; continue; }
  garde="$racine/tests/fuzz/corpus/$cible"
  nouveaux="$travail/$cible"
  journal="$travail/$cible.log"
  mkdir -p "$nouveaux"
  debut=$(date +%s)
  # shellcheck disable=SC2046
  nice -n 15 "$f" "$nouveaux" "$garde" $(graines "$cible") -runs=1000000 -max_len=4194304 \
    -max_total_time="$duree_cible" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$travail/artefacts/$cible-" >"$journal" 2>&1
  code=$?
  duree=$(($(date +%s) - debut))
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal" | tail -1)
  # Inputs that crashed, leaked, hung or ran out of memory (a slow unit is
  # only noted: on a loaded machine its time says little).
  plantages=$(find "$travail/artefacts" \( -name "$cible-crash-*" -o -name "$cible-leak-*" -o -name "$cible-timeout-*" \
    -o -name "$cible-oom-*" \) | wc -l)
  lents=$(find "$travail/artefacts" -name "$cible-slow-unit-*" | wc -l)
  # The new inputs that add coverage to the kept corpus, then the kept
  # corpus minimised again, without the huge ones.
  fusion="$travail/$cible.fusion"
  rm -rf "$fusion" "$fusion.min"
  mkdir -p "$fusion" "$fusion.min"
  find "$garde" -type f -size -65k -exec cp {} "$fusion" \;
  rm -rf "$nouveaux.petits"
  mkdir -p "$nouveaux.petits"
  find "$nouveaux" -maxdepth 1 -type f -size -65k -exec cp {} "$nouveaux.petits/" \;
  ajout=$(nice -n 15 "$f" -merge=1 -max_len=4194304 -rss_limit_mb=2048 "$fusion" "$nouveaux.petits" 2>&1 |
    grep 'MERGE-OUTER: .* new files with' | tail -1)
  nice -n 15 "$f" -merge=1 -max_len=4194304 -rss_limit_mb=2048 "$fusion.min" "$fusion" >"$travail/$cible.min.log" 2>&1
  echo "$cible: exit $code, $executions executions in $duree s, $plantages crash inputs, $lents slow;" \
    "${ajout#MERGE-OUTER: } kept corpus $(ls "$garde" | wc -l) -> $(ls "$fusion.min" | wc -l) files"
done
