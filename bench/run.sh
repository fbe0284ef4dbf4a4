#!/bin/bash
# Prints what pelk costs beside a plain C program of the same design, built
# with the same flags: start-up, as user-space instructions for 5 x 3
# (callgrind); peak resident memory for 5 x 3 and 2000 x 300 (GNU time); and
# wall time per byte of 2000 x 300. Each run but callgrind's is taken nine
# times, pelk's and C's in turn.
# Exits 1 if pelk needs more than 1.05 times the C program's instructions or
# its memory grows with the frame by over 128 KiB, and 2 if a figure cannot be
# measured.
# Wall time has no bound: on a shared machine it moves with the load.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
build=${BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELK_BENCH=ON >/dev/null
cmake --build "$build" >/dev/null
pelk=$build/pelk c=$build/bench/pelk_c

# figure COMMAND...: COMMAND's output, which must be a whole number.
figure() {
    local value
    value=$("$@") && [[ $value =~ ^[0-9]+$ ]] && echo "$value" && return
    echo "bench/run.sh: no figure from $*: it failed, or valgrind or GNU time is missing${value:+: $value}" >&2
    exit 2
}
instructions() {
    env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\)$/\1/p'
}
# Even without address randomisation a reading now and then comes out low
# (by up to 150 KiB seen), none high: the largest of nine repeats. It moves
# with the machine and the libraries installed, for pelk and C alike, so the
# bound is on its growth.
peak_kib() { { setarch -R /usr/bin/time -f %M "$@" >/dev/null; } 2>&1; }
microseconds() {
    local start=${EPOCHREALTIME/./}
    "$@" >/dev/null || return
    echo $((${EPOCHREALTIME/./} - start))
}

pelk_instructions=$(figure instructions "$pelk" 5 3)
c_instructions=$(figure instructions "$c" 5 3)
# One figure to an assignment: bash -e sees only the last substitution of one.
pelk_times=() c_times=() pelk_small=() c_small=() pelk_large=() c_large=()
for _ in 1 2 3 4 5 6 7 8 9; do
    pelk_times+=("$(figure microseconds "$pelk" 2000 300)")
    c_times+=("$(figure microseconds "$c" 2000 300)")
    pelk_small+=("$(figure peak_kib "$pelk" 5 3)")
    c_small+=("$(figure peak_kib "$c" 5 3)")
    pelk_large+=("$(figure peak_kib "$pelk" 2000 300)")
    c_large+=("$(figure peak_kib "$c" 2000 300)")
done
spread() { printf '%s\n' "$@" | sort -n | sed -n '1p;5p;9p' | tr '\n' ' '; } # min median max
largest() { printf '%s\n' "$@" | sort -n | tail -n 1; }
kib=("$(largest "${pelk_small[@]}")" "$(largest "${c_small[@]}")"
    "$(largest "${pelk_large[@]}")" "$(largest "${c_large[@]}")")

awk -v pi="$pelk_instructions" -v ci="$c_instructions" -v kib="${kib[*]}" \
    -v pt="$(spread "${pelk_times[@]}")" -v ct="$(spread "${c_times[@]}")" -v bytes=$((300 * 2001)) '
function ns(microseconds) { return microseconds * 1000 / bytes }
BEGIN {
    ratio = pi / ci
    printf "start-up instructions, 5 x 3    pelk %d   C %d   ratio %.3f (bound 1.05) %s\n",
        pi, ci, ratio, ratio <= 1.05 ? "ok" : "OVER"
    split(kib, k, " ")
    printf "peak memory, 5 x 3              pelk %d KiB   C %d KiB\n", k[1], k[2]
    # A frame buffer for 2000 x 300 would add 586 KiB.
    growth = k[3] - k[1]
    grows = growth > 128
    printf "peak memory, 2000 x 300         pelk %d KiB   C %d KiB   pelk grew %d KiB (bound 128) %s\n",
        k[3], k[4], growth, grows ? "GROWS" : "ok"
    split(pt, p, " "); split(ct, c, " ") # min median max, in microseconds
    printf "wall time per byte, 2000 x 300  pelk %.0f ns (%.0f-%.0f)   C %.0f ns (%.0f-%.0f)   ratio of medians %.3f\n",
        ns(p[2]), ns(p[1]), ns(p[3]), ns(c[2]), ns(c[1]), ns(c[3]), p[2] / c[2]
    exit ratio > 1.05 || grows
}'
