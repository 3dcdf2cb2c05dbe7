#!/usr/bin/env bash
# farm.sh [options]: renders a capture as frame-exact segments, on GNU
# parallel (local jobs or ssh hosts) or as a Slurm array job, and joins them
# into DIR/show.mp4 with the music muxed once. Segments are silent H.264
# videos from one encoder setting, each starting on a keyframe, so the join
# copies them without re-encoding. Run it where the program finds its data
# (the repository root for game); every host runs the same build at the same
# path. `farm.sh --help` lists the options.
set -euo pipefail
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
Usage: farm.sh [options]
  --out DIR              where segments and the joined show go (default farm)
  --rate N               frames per second (default 25)
  --size WxH             frame size (default 640x360)
  --from S, --to S       seconds of show time (default 0 and the show's end)
  --segments N           how many segments (default 3)
  --segment-seconds S    or segments of S seconds each
  --player SHOWDIR       render a show folder with kovra-player instead of game
  --build DIR            the build to run (default build/ of this checkout)
  --music FILE           the music to mux (default the program's own)
  --frames png           PNG frames in DIR/frames instead of a video
  -j N                   GNU parallel jobs per host (default 1)
  --sshlogin HOSTS       GNU parallel's host list (host1,host2 or : for this one);
                         segments come back with --return
  --slurm                write DIR/farm.sbatch, a Slurm array job of the segments
  --submit               with --slurm: submit it, wait for it and join
Rerun with the same options to redo only the segments that are not complete.
EOF
}

absolute() { cd "$1" 2>/dev/null && pwd || { echo "farm.sh: no folder '$1'" >&2; exit 2; }; }

out=farm rate=25 size=640x360 from=0 to="" segments=3 seconds="" player="" build=$root/build
music="" png=0 jobs=1 hosts="" slurm=0 submit=0 segment=""
while [ $# -gt 0 ]; do
  case $1 in
    --help) usage; exit 0 ;;
    --out) out=$2 ;;
    --rate) rate=$2 ;;
    --size) size=$2 ;;
    --from) from=$2 ;;
    --to) to=$2 ;;
    --segments) segments=$2 ;;
    --segment-seconds) seconds=$2 ;;
    --player) player=$(absolute "$2") ;;
    --build) build=$(absolute "$2") ;;
    --music) music=$(realpath "$2") ;;
    --frames)
      [ "$2" = png ] || { echo "farm.sh: --frames takes only 'png', got '$2'" >&2; exit 2; }
      png=1 ;;
    -j) jobs=$2 ;;
    --sshlogin) hosts=$2 ;;
    --slurm) slurm=1; shift; continue ;;
    --submit) submit=1; shift; continue ;;
    --segment) segment=$2 ;; # one segment, as a job runs it
    *) echo "farm.sh: unknown option '$1'" >&2; usage >&2; exit 2 ;;
  esac
  [ $# -ge 2 ] || { echo "farm.sh: $1 needs a value" >&2; exit 2; }
  shift 2
done
mkdir -p "$out"
out=$(cd "$out" && pwd)
here=$PWD

if [ -n "$player" ]; then
  program=("$build/player/kovra-player" "$player")
else
  program=("$build/game/game")
fi
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
[ -x "${program[0]}" ] || { echo "farm.sh: no ${program[0]}: build it first (scripts/build.sh $build)" >&2; exit 1; }
needs=(ffmpeg ffprobe)
[ -z "$segment" ] && { [ "$slurm" = 1 ] && needs+=(sbatch) || needs+=(parallel); }
for tool in "${needs[@]}"; do
  command -v "$tool" >/dev/null || { echo "farm.sh: $tool is not installed" >&2; exit 1; }
done

# The frame the capture rule gives for a time: the first at or after it,
# with the engine's tolerance for the rounding of seconds x rate.
frame_at() {
  awk -v s="$1" -v r="$rate" 'BEGIN { f = s * r - 1e-6; c = int(f); if (c < f) c++; print (c < 0 ? 0 : c) }'
}

# The program knows the show's length: a capture asked to start past any
# show is refused with it.
show_length() {
  local said
  said=$("${program[@]}" nodialog --capture "$out/probe" --rate 1 --frames-from 2147483646 2>&1 || true)
  sed -n "s/.*before the show's end at \([0-9.e+]*\) s.*/\1/p" <<<"$said" | head -n 1
}

first=$(frame_at "$from")
if [ -z "$to" ]; then
  to=$(show_length)
  [ -n "$to" ] || { echo "farm.sh: could not learn the show's length; give --to" >&2; exit 1; }
fi
end=$(frame_at "$to")
total=$((end - first))
[ "$total" -gt 0 ] || { echo "farm.sh: the range holds no frame at $rate frames per second" >&2; exit 2; }
if [ -n "$seconds" ]; then
  length=$(awk -v s="$seconds" -v r="$rate" 'BEGIN { n = int(s * r + 0.5); print (n < 1 ? 1 : n) }')
  segments=$(((total + length - 1) / length))
fi
[ "$segments" -ge 1 ] 2>/dev/null || { echo "farm.sh: --segments needs a count, got '$segments'" >&2; exit 2; }
[ "$segments" -le "$total" ] || segments=$total

# Segment k holds frames [seg_first, seg_end): an even share of the range.
range() {
  seg_first=$((first + $1 * total / segments))
  seg_end=$((first + ($1 + 1) * total / segments))
}
folder() { printf '%s/segments/%03d' "$out" "$1"; }

# How many of segment k's frames are on disk: a video is counted by its
# packets, PNG frames by their files.
frames_of() {
  local dir n count=0
  dir=$(folder "$1")
  range "$1"
  if [ "$png" = 1 ]; then
    for ((n = seg_first; n < seg_end; n++)); do
      [ -f "$(printf '%s/frame_%06d.png' "$dir" "$n")" ] && count=$((count + 1))
    done
    echo "$count"
  elif [ -f "$dir/show.mp4" ]; then
    ffprobe -v error -select_streams v:0 -count_packets -show_entries stream=nb_read_packets \
      -of csv=p=0 "$dir/show.mp4" 2>/dev/null || echo 0
  else
    echo 0
  fi
}
complete() {
  range "$1"
  [ "$(frames_of "$1")" = $((seg_end - seg_first)) ]
}

# One segment, as a job runs it: skipped when complete, tried twice.
run_segment() {
  local k=$((10#$1)) dir log try
  dir=$(folder "$k")
  log=$(printf '%s/logs/segment_%03d.log' "$out" "$k")
  range "$k"
  local name="Segment $k (frames $seg_first to $((seg_end - 1)))"
  if complete "$k"; then
    echo "$name is complete: skipped"
    return 0
  fi
  mkdir -p "$out/logs"
  local output=(--music off)
  [ "$png" = 1 ] && output=(--frames png)
  for try in 1 2; do
    echo "$name, try $try on $(hostname)" >>"$log"
    "${program[@]}" nodialog --capture "$dir" --rate "$rate" --size "$size" \
      --frames-from "$seg_first" --frames-to "$seg_end" "${output[@]}" >>"$log" 2>&1 || true
    if complete "$k"; then
      echo "$name done"
      return 0
    fi
    if [ "$try" = 1 ]; then
      echo "$name failed, trying once more: $(tail -n 1 "$log")" >&2
    fi
  done
  echo "$name failed twice: $(tail -n 1 "$log") (see $log)" >&2
  return 1
}
if [ -n "$segment" ]; then
  cd "$here"
  run_segment "$segment"
  exit
fi

todo=()
for ((k = 0; k < segments; k++)); do
  if complete "$k"; then
    echo "Segment $k is complete: skipped"
  else
    todo+=("$(printf %03d "$k")")
  fi
done
# What each job runs: this script for one segment, from this folder.
job=("$self" --out "$out" --rate "$rate" --size "$size" --from "$from" --to "$to"
  --segments "$segments" --build "$build")
[ -n "$player" ] && job+=(--player "$player")
[ "$png" = 1 ] && job+=(--frames png)

if [ "$slurm" = 1 ]; then
  script=$out/farm.sbatch
  indices=$(IFS=,; echo "${todo[*]:-}" | sed 's/\b0*\([0-9]\)/\1/g')
  mkdir -p "$out/logs"
  {
    echo "#!/usr/bin/env bash"
    echo "#SBATCH --job-name=kovra-farm"
    echo "#SBATCH --array=${indices:-0-$((segments - 1))}"
    echo "#SBATCH --output=$out/logs/slurm_%a.out"
    echo "#SBATCH --chdir=$here"
    printf 'exec'
    printf ' %q' "${job[@]}"
    echo ' --segment "$SLURM_ARRAY_TASK_ID"'
  } >"$script"
  if [ "$submit" = 0 ]; then
    echo "Wrote $script: submit it with 'sbatch $script', then run this command again to join"
    exit 0
  fi
  if [ ${#todo[@]} -gt 0 ]; then
    echo "Submitting ${#todo[@]} segments to Slurm"
    sbatch --wait "$script" || true
  fi
elif [ ${#todo[@]} -gt 0 ]; then
  command="cd $(printf %q "$here") &&$(printf ' %q' "${job[@]}") --segment"
  options=(--will-cite --halt never -j "$jobs")
  if [ -n "$hosts" ]; then
    options+=(--sshlogin "$hosts" --return "$out/segments/{}" --return "$out/logs/segment_{}.log")
  fi
  parallel "${options[@]}" "$command" ::: "${todo[@]}" || true
fi

# The join runs only over every segment whole.
short=0
for ((k = 0; k < segments; k++)); do
  range "$k"
  have=$(frames_of "$k")
  if [ "$have" != $((seg_end - seg_first)) ]; then
    echo "Not joined: segment $k (frames $seg_first to $((seg_end - 1))) has $have of $((seg_end - seg_first)) frames in $(folder "$k")" >&2
    short=1
  fi
done
[ "$short" = 0 ] || exit 1

if [ "$png" = 1 ]; then
  mkdir -p "$out/frames"
  for ((k = 0; k < segments; k++)); do
    cp -fl "$(folder "$k")"/frame_*.png "$out/frames/" 2>/dev/null || cp -f "$(folder "$k")"/frame_*.png "$out/frames/"
  done
  echo "The show's $total frames are in $out/frames"
  exit 0
fi

if [ -z "$music" ]; then
  if [ -n "$player" ]; then
    music=$(sed -n 's/^ *music *= *"\(.*\)".*/\1/p' "$player/show.lua" | head -n 1)
    [ -n "$music" ] && music=$player/$music
  else
    music=$here/data/Vantor-Kelmsong.mp3
  fi
fi
list=$out/segments.txt
for ((k = 0; k < segments; k++)); do
  echo "file '$(folder "$k")/show.mp4'"
done >"$list"
# The music from the first frame's time, padded with silence and cut at the
# last frame, as a single capture has it.
audio=(-map 0:v)
if [ -f "$music" ]; then
  audio=(-ss "$(awk -v f="$first" -v r="$rate" 'BEGIN { printf "%.10g", f / r }')" -i "$music"
    -map 0:v -map 1:a -af apad -c:a aac -b:a 192k
    -t "$(awk -v n="$total" -v r="$rate" 'BEGIN { printf "%.10g", n / r }')")
else
  echo "No music at '$music': the show is joined without it" >&2
fi
ffmpeg -hide_banner -loglevel error -y -f concat -safe 0 -i "$list" "${audio[@]}" \
  -c:v copy -movflags +faststart -f mp4 "$out/show.mp4.tmp"
mv -f "$out/show.mp4.tmp" "$out/show.mp4"
echo "The show is in $out/show.mp4 ($total frames, $segments segments)"
