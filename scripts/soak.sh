#!/usr/bin/env bash
# Soak: plays N seeds for T simulated minutes each, headless, in the sanitizer build, with the
# autopilot flying and a restless player on top (random taps, pauses, resumes, new games and
# trips to the main menu), from the launch scene on. Prints a table per seed: seconds survived
# (the longest flight and all flights together), runs played, the exit status, sanitizer
# reports, peak and final resident memory, the largest pool and the most chunks. Exits 1 when
# any run crashed, failed or drew a sanitizer report.
#
# Usage: scripts/soak.sh [-n SEEDS] [-m MINUTES] [-j JOBS] [-s FIRST_SEED] [-b BUILD_DIR]
#   defaults: 10 seeds x 60 minutes, one job per core, seeds from 1, build/asan
#   (set up with scripts/setup.sh asan; a plain build dir such as build/release works too).
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=10 minutes=60 jobs=$(nproc) first=1 build=build/asan
while getopts "n:m:j:s:b:h" opt; do
  case $opt in
    n) seeds=$OPTARG ;;
    m) minutes=$OPTARG ;;
    j) jobs=$OPTARG ;;
    s) first=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
exe="$build/contrail"
if [ ! -x "$exe" ]; then
  echo "soak: no $exe; build it first (scripts/setup.sh asan)" >&2
  exit 2
fi

out=$(mktemp -d -t contrail-soak.XXXXXX)
trap 'rm -rf "$out"' EXIT
seconds=$(awk "BEGIN { print $minutes * 60 }")

run_seed() {
  local seed=$1
  local config="$out/config-$seed"
  mkdir -p "$config"
  set +e
  XDG_CONFIG_HOME="$config" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS="detect_leaks=1:halt_on_error=0:${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}" \
    "$exe" --headless --autopilot --soak --seed "$seed" --seconds "$seconds" >"$out/$seed.out" 2>"$out/$seed.err"
  echo $? >"$out/$seed.rc"
}
export -f run_seed
export out exe seconds

echo "soak: $seeds seeds x $minutes simulated minutes with $exe, $jobs at a time"
start=$(date +%s)
seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} bash -c 'run_seed {}'
wall=$(( $(date +%s) - start ))

faults=0
printf '%-6s %5s %10s %10s %5s %9s %9s %9s %-22s %6s\n' seed runs longest_s flown_s exit sanitizer peak_MiB final_MiB largest_pool chunks
for seed in $(seq "$first" $((first + seeds - 1))); do
  rc=$(cat "$out/$seed.rc")
  reports=$(grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$out/$seed.err" || true)
  soak=$(grep '^contrail: soak:' "$out/$seed.out" || true)
  field() { sed -nE "s/.*$1.*/\\1/p" <<<"$soak"; }
  runs=$(field ' ([0-9]+) runs,') longest=$(field 'longest ([0-9.]+) s') flown=$(field 'flown ([0-9.]+) s')
  peak=$(field 'peak RSS ([0-9]+) KiB') final=$(field 'final RSS ([0-9]+) KiB')
  pool="$(field 'largest pool ([0-9]+ \([^)]*\))')" chunks=$(field 'most chunks ([0-9]+)')
  [ -n "$peak" ] && peak=$((peak / 1024)) && final=$((final / 1024))
  if [ "$rc" != 0 ] || [ "$reports" != 0 ] || [ -z "$soak" ]; then
    faults=$((faults + 1))
    echo "soak: seed $seed: exit $rc, $reports sanitizer reports; its stderr ends:" >&2
    tail -n 20 "$out/$seed.err" >&2
  fi
  printf '%-6s %5s %10s %10s %5s %9s %9s %9s %-22s %6s\n' "$seed" "${runs:--}" "${longest:--}" "${flown:--}" "$rc" \
    "$reports" "${peak:--}" "${final:--}" "${pool:--}" "${chunks:--}"
done
echo "soak: $faults faulty runs; $wall s of wall time"
[ "$faults" = 0 ]
