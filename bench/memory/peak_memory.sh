#!/usr/bin/env bash
# Peak memory of the game in a window: 600 frames of the main scene, per device tier, the median of
# three runs each. The window is an offscreen one, drawn by the software GL driver, which keeps every
# texture and frame buffer in the process. The goal is 200 MB for this machine's own tier.
#   bench/memory/peak_memory.sh [build folder]     (default: build)
set -euo pipefail

build=${1:-build}
game="$build/app/florimo"
goal_mb=200
[ -x "$game" ] || { echo "peak_memory: no game at '$game'; build it first (make build)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "peak_memory: /usr/bin/time is missing; run scripts/setup" >&2; exit 2; }

# Peak resident memory of one run, in kB.
peak() {
  local out
  out=$(SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} /usr/bin/time -f 'peak %M' "$game" --seed 1 --frames 600 "$@" 2>&1 >/dev/null) || {
    echo "peak_memory: the run $* failed:" >&2
    echo "$out" | tail -5 >&2
    exit 1
  }
  echo "$out" | awk '/^peak /{print $2}' | tail -1
}

median_mb() {
  local runs=()
  for _ in 1 2 3; do runs+=("$(peak "$@")"); done
  printf '%s\n' "${runs[@]}" | sort -n | awk 'NR==2{printf "%.0f", $1/1024}'
  printf ' (runs: %s MB)' "$(printf '%s\n' "${runs[@]}" | awk '{printf "%s%.0f", (NR>1?" ":""), $1/1024}')"
}

status=0
for tier in own low mid high headless; do
  case $tier in
    own) line=$(median_mb) ;;
    headless) line=$(median_mb --headless) ;;
    *) line=$(median_mb --device-profile "$tier") ;;
  esac
  mb=${line%% *}
  note=""
  if [ "$tier" = own ]; then
    if [ "$mb" -le "$goal_mb" ]; then note="  (goal <= $goal_mb MB: met)"; else note="  (goal <= $goal_mb MB: MISSED)"; status=1; fi
  fi
  printf '%-9s %s MB %s%s\n' "$tier" "$mb" "${line#* }" "$note"
done
exit $status
