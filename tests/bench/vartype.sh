#!/bin/sh
# Times a full run of the conversion test `automation_tests vartype` and
# prints the mean wall time of N runs (default 20).  A benchmark, not a
# test: run it by hand or through the `bench_vartype` target.
#   tests/bench/vartype.sh [program] [runs]
set -eu
program=${1:-build/bin/automation_tests}
runs=${2:-20}
if [ ! -x "$program" ]; then
    echo "vartype.sh: no program at $program" >&2
    exit 2
fi
# the runs happen in a scratch directory: name the program absolutely
program=$(realpath "$program")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# one run first, for its summary line and to warm the caches; failed
# checks still give a timing, a program that cannot run gives none
status=0
(cd "$dir" && "$program" vartype > "$dir/out.txt") || status=$?
tail -n 1 "$dir/out.txt"
if [ "$status" -ge 126 ]; then
    echo "vartype.sh: $program did not run (exit status $status)" >&2
    exit 2
fi
total=0
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    (cd "$dir" && "$program" vartype > /dev/null) || true
    end=$(date +%s%N)
    total=$((total + (end - start) / 1000))
    i=$((i + 1))
done
mean=$((total / runs))
echo "automation_tests vartype: mean $((mean / 1000)).$(printf '%03d' $((mean % 1000))) ms over $runs runs"
