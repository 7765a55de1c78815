#!/usr/bin/env bash
# The rear picture against the front one and the stall at each change of
# recording, on a long-drive card (six 3-minute recordings, front 1080p30,
# rear 720p30, the drive's frame number in every picture), in a private X
# server. Prints, for 1x, ten seeks, 0.5x, 2x and five changes of
# recording, the median and 99th percentile of the offset between the two
# players' times at each tick and between the pictures, and each change's
# time from the last picture of one recording to the first of the next.
#
# Usage: bench/app/run_drive_bench.sh [BUILD_DIR] [RUNS] [SIZE] [changes]
#        (default: build 1 1600x900; `changes` measures the changes of
#        recording only). The card is written once into BUILD_DIR/drive-card
#        (several minutes of encoding) and kept. KOLVEX_DRIVE_BENCH names
#        another build of the benchmark program (an earlier player's, to
#        compare). KOLVEX_BENCH_MAP=0 measures the window with the map
#        switched off.
set -euo pipefail
cd "$(dirname "$0")/../.."
build="$(realpath "${1:-build}")"
runs="${2:-1}"
size="${3:-1600x900}"
only="${4:-}"
bench="${KOLVEX_DRIVE_BENCH:-$build/bench/app/kolvex-drive-bench}"
[ -x "$bench" ] || { echo "missing $bench (build it first)" >&2; exit 1; }
card="$build/drive-card"
if [ ! -f "$card/DCIM/CAMR/MOVA106R.MP4" ]; then
    KOLVEX_SAMPLECARD_BIN="$build/tools/samplecard/kolvex-samplecard" \
        tools/make-sample-card --layout long-drive "$card" >/dev/null
fi

work="$(mktemp -d)"
source scripts/xvfb.sh
start_xvfb
trap 'stop_xvfb; rm -rf "$work"' EXIT
for ((i = 0; i < runs; i++)); do
    home="$work/home-$i"
    mkdir -p "$home"
    # A settings file in the starting folder is the one the player uses.
    printf '[UI]\nMAP_ENABLE=%d\n[WINPOS]\nLEFT=0\nTOP=0\nRIGHT=%d\nBOTTOM=%d\n' \
        "${KOLVEX_BENCH_MAP:-1}" "${size%x*}" "${size#*x}" >"$home/Kolvex.ini"
    echo "run $((i + 1)) of $runs, window $size"
    (cd "$home" && HOME="$home" "$bench" "$card" $only 2>/dev/null)
done
