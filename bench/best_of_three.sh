# Sourced by the benchmark scripts. best_of_three COMMAND...: prints "wall-seconds peak-kilobytes"
# of the fastest of three runs of the command (its output is dropped).
best_of_three() {
  local best="" line
  for _ in 1 2 3; do
    line=$(/usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1)
    if [ -z "$best" ] || awk -v a="${line% *}" -v b="${best% *}" 'BEGIN { exit !(a < b) }'; then best=$line; fi
  done
  echo "$best"
}
