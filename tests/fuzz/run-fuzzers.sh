#!/usr/bin/env bash
# Runs every fuzz target of a FUZZ=ON build for a bounded number of runs, each on a scratch copy
# of its seeds (the sample railroad's and the manual's files, terminal key sequences), so the
# tracked files never change.
# A target that finds a crash leaves the input as crash-* in the build folder and fails the run.
#   tests/fuzz/run-fuzzers.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-${FUZZ_RUNS:-20000}}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)

# target: its seed files, relative to the source tree
declare -A seeds=(
  [railroad_name_file_fuzzer]="railroad/RLRDNAME.DAT"
  [train_file_fuzzer]="railroad/TRNNAMES.DAT"
  [location_file_fuzzer]="railroad/LCTNCODE.DAT"
  [waybill_file_fuzzer]="railroad/WAYBILL.DAT"
  [car_status_file_fuzzer]="railroad/CRVNTA.*"
  [last_run_file_fuzzer]="railroad/LASTRUN.FIL"
  [book_config_fuzzer]="manual/BOOK.CFG velloma/testdata/*.cfg"
  [chapter_lines_fuzzer]="manual/*.TXT"
  [key_decoder_fuzzer]="platform/testdata/*.keys"
  [line_reader_fuzzer]="railroad/CRVNTA.1 manual/BOOK.CFG"
  [paperwork_fuzzer]="crew/testdata/railroad/PAPERWORK/* crew/testdata/records/PAPERWORK/*.json"
  [paperwork_json_fuzzer]="crew/testdata/records/PAPERWORK/*.json"
  [document_fuzzer]="data-tool/testdata/*"
  [request_head_fuzzer]="crew/testdata/requests/*.http"
  [journal_fuzzer]="crew/testdata/journal/*"
  [reports_fuzzer]="crew/testdata/reports/*.json"
)

# The chapter viewer pages through hundreds of lines per input, and the write side keeps each
# good report on disk: fewer runs keep them near a minute.
declare -A runs_of=([chapter_lines_fuzzer]=$((runs / 6)) [reports_fuzzer]=$((runs / 10)))

# Every input gets a working folder of its own: on a memory file system where there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# The targets run side by side, each in its own scratch folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
targets=()
for target in $(printf '%s\n' "${!seeds[@]}" | sort); do
  [ -x "$build/$target" ] || continue
  targets+=("$target")
  mkdir -p "$scratch/$target/corpus"
  (cd "$source_dir" && for f in ${seeds[$target]}; do
     if [ -f "$f" ]; then cp "$f" "$scratch/$target/corpus/"; fi
   done)
  (cd "$build" && "./$target" -runs="${runs_of[$target]:-$runs}" -max_total_time=60 -max_len=8192 -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 "$scratch/$target/corpus" \
     >"$scratch/$target/log" 2>&1 && echo 0 >"$scratch/$target/status" ||
     echo 1 >"$scratch/$target/status") &
done
wait
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build"; exit 1; }

failed=0
passed=0
for target in "${targets[@]}"; do
  if [ "$(cat "$scratch/$target/status")" = 0 ]; then
    passed=$((passed + 1))
    echo "$target: $(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$target/log" |
      grep -o '[0-9]*$') runs, $(ls "$scratch/$target/corpus" | wc -l) inputs, no finding"
  else
    echo "$target: FAILED"
    tail -n 60 "$scratch/$target/log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
