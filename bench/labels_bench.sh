#!/usr/bin/env bash
# The label benchmark: 10,000 spine labels (five text lines) and 10,000 cover labels (text and a
# barcode) rendered to PDF by `quenda-batch labels` and by glabels-3-batch from the same rows
# (bench/labels_*.glabels are the shipped templates redrawn in gLabels 3), side by side: best wall
# time of three runs and peak memory of each. Ours also runs with a tenth and a half of the labels:
# equal costs per added label mean linear growth. The preview's first page is timed for all labels.
# Goals: at least 20 times faster than glabels-3-batch, under 150 MB, first page within 0.5 s.
#   bench/labels_bench.sh [LABELS]
set -euo pipefail
cd "$(dirname "$0")/.."
labels="${1:-10000}"
build="${QUENDA_BENCH_BUILD:-build-bench}"
out=bench/out
mkdir -p "$out"

command -v glabels-3-batch >/dev/null || { echo "glabels-3-batch is missing: tools/deps.sh test installs glabels"; exit 1; }
if [ -f "$build/CMakeCache.txt" ]; then   # an existing build keeps its type; it only gains the benchmarks
  cmake -S . -B "$build" -DQUENDA_BUILD_BENCH=ON >/dev/null
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDA_BUILD_TESTS=OFF -DQUENDA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target quenda-batch labels_preview_bench quenda_installation_files -j 2 >/dev/null
dist="$build/dist"

small=$((labels / 10))
half=$((labels / 2))
for n in "$labels" "$half" "$small"; do
  [ -s "$out/labels_$n.tsv" ] || /usr/bin/python3 bench/labels_generate.py --labels "$n" "$out/labels_$n.csv" "$out/labels_$n.tsv"
done

# shellcheck source=bench/best_of_three.sh
source bench/best_of_three.sh
run() { best_of_three "$@"; }
ours() { # kind labels
  run "$dist/quenda-batch" labels --template "$dist/$1Label.eti" --tsv "$out/labels_$2.tsv" \
    --institution "한빛초등학교 도서관" --pdf "$out/labels_ours_$1_$2.pdf"
}
theirs() { # kind labels
  local glabels=bench/labels_spine.glabels
  [ "$1" = front ] && glabels=bench/labels_cover.glabels
  run glabels-3-batch -i "$out/labels_$2.csv" -o "$out/labels_glabels_$1_$2.pdf" "$glabels"
}

echo "labels: $labels"
for kind in back front; do
  name=spine; [ "$kind" = front ] && name=cover
  read -r ow om <<<"$(ours "$kind" "$labels")"
  read -r sw sm <<<"$(ours "$kind" "$small")"
  read -r hw hm <<<"$(ours "$kind" "$half")"
  read -r gw gm <<<"$(theirs "$kind" "$labels")"
  pages=$(pdfinfo "$out/labels_glabels_${kind}_$labels.pdf" | awk '/^Pages:/ { print $2 }')
  ourPages=$(pdfinfo "$out/labels_ours_${kind}_$labels.pdf" | awk '/^Pages:/ { print $2 }')
  printf '%s labels: quenda-batch %.2f s, %d MB (%s pages) | glabels-3-batch %.2f s, %d MB (%s pages) | %.1f times faster\n' \
    "$name" "$ow" $((om / 1024)) "$ourPages" "$gw" $((gm / 1024)) "$pages" "$(awk -v a="$gw" -v b="$ow" 'BEGIN { print a / b }')"
  awk -v s="$sw" -v h="$hw" -v l="$ow" -v a="$small" -v b="$half" -v c="$labels" -v sm="$sm" -v lm="$om" \
    'BEGIN { printf "  growth: %.0f us per label from %d to %d labels, %.0f us from %d to %d; peak %d MB at %d, %d MB at %d\n",
             (h - s) / (b - a) * 1e6, a, b, (l - h) / (c - b) * 1e6, b, c, sm / 1024, a, lm / 1024, c }'
done
"$build/bench/labels_preview_bench" "$dist/backLabel.eti" "$labels" 2>/dev/null
"$build/bench/labels_preview_bench" "$dist/frontLabel.eti" "$labels" 2>/dev/null
