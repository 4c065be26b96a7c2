# Steps shared by the scripts that watch copies of Kiv Control idle under a private Xvfb. Source it
# after `set -euo pipefail` with $bin pointing at the build's bin folder; it only defines functions.

# The run's settings from the environment ($measured and $warmup seconds) and what it needs: the
# built programs in $bin and Xvfb.
idle_app_requirements() {
  measured=${SECONDS_MEASURED:-60}
  warmup=${WARMUP:-10}
  local program
  for program in kiv-control kiv-fake-helper; do
    [[ -x $bin/$program ]] || { echo "$0: $bin/$program is missing; build it first (make bench does)" >&2; exit 1; }
  done
  command -v Xvfb >/dev/null || { echo "$0: Xvfb is not installed (Debian package xvfb)" >&2; exit 1; }
}

# A work folder for the run in $work, named after $1; on exit the programs in `pids` are stopped
# and waited for, and the folder is removed.
idle_app_work() {
  work=$(mktemp -d "/tmp/kiv-bench-$1-XXXXXX")
  chmod 700 "$work"
  pids=()
  trap idle_app_cleanup EXIT
}

idle_app_cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}

# A private X server: the display BENCH_DISPLAY names, else the first free one; its number is left
# in $display once it accepts connections.
idle_app_xvfb() {
  local display_fd
  exec {display_fd}<> <(:)
  if [[ -n ${BENCH_DISPLAY:-} ]]; then
    Xvfb ":$BENCH_DISPLAY" -displayfd "$display_fd" -nolisten tcp -screen 0 1920x1080x24 2>/dev/null &
  else
    Xvfb -displayfd "$display_fd" -nolisten tcp -screen 0 1920x1080x24 2>/dev/null &
  fi
  pids+=($!)
  read -r -t 10 display <&"$display_fd" || { echo "$0: Xvfb named no display within 10 seconds" >&2; exit 1; }
  exec {display_fd}>&-
}

# A copy of the application in the folder $1, so that the helper it finds beside itself is the fake
# one; the modules and the built-in characters come from the build. $2 is true or false: the
# session pet on or off. The fake helper's pet poll answers one running session, so the sprite
# animates.
idle_app_copy() {
  local root=$1 enabled=$2
  mkdir -p "$root/app" "$root/home" "$root/config/Kiv Control" "$root/replies"
  # A hard link where the build shares the file system: the build's executable is hundreds of MB.
  ln "$bin/kiv-control" "$root/app/kiv-control" 2>/dev/null || cp "$bin/kiv-control" "$root/app/kiv-control"
  cp "$bin/kiv-fake-helper" "$root/app/kiv-control-helper"
  ln -s "$bin/resources" "$root/app/resources"
  ln -s "$bin/modules" "$root/app/modules"
  printf '{"kiv.sessionPetEnabled": {"bool": %s}}\n' "$enabled" >"$root/config/Kiv Control/preferences.json"
  local now
  now=$(date -u +%Y-%m-%dT%H:%M:%SZ)
  printf '{"reply": {"ok": true, "message": "", "details": {"sessions": [{"id": "bench-running", "provider": "claude", "name": "Idle benchmark", "workspace": "/tmp/bench", "state": "running", "alive": true, "createdAt": "%s", "updatedAt": "%s"}]}}}\n' \
    "$now" "$now" >"$root/replies/session-pet-live.json"
  : >"$root/helper.log"
}

# A home as a user of the coding tools has it, in $1: $2 transcripts of each tool (6 unless said).
idle_app_fill_home() {
  local home=$1 count=${2:-6} index claude_turns codex_turns
  mkdir -p "$home/.claude/projects/-home-user-shop" "$home/.codex/sessions/2026/12/18"
  for _ in $(seq 40); do
    claude_turns+='{"type":"assistant","sessionId":"%s","timestamp":"2026-12-18T09:10:00Z","message":{"role":"assistant","content":[{"type":"text","text":"I read the page and the two queries it runs; the second one scans the whole orders table."}]}}\n'
    codex_turns+='{"timestamp":"2026-12-18T10:10:00Z","type":"response_item","payload":{"type":"message","role":"assistant","content":[{"type":"output_text","text":"The index on orders.created_at is missing."}]}}\n'
  done
  for index in $(seq "$count"); do
    local id minute
    id=$(printf '6f1c2d3e-0000-4000-8000-%012d' "$index")
    minute=$(printf '%02d' $((index % 60)))
    {
      printf '{"type":"user","sessionId":"%s","cwd":"/home/user/shop","timestamp":"2026-12-18T09:%s:00Z","message":{"role":"user","content":"Make the checkout page load faster"}}\n' "$id" "$minute"
      # shellcheck disable=SC2059
      printf "${claude_turns//%s/$id}"
    } >"$home/.claude/projects/-home-user-shop/$id.jsonl"
    {
      printf '{"timestamp":"2026-12-18T10:%s:00Z","type":"session_meta","payload":{"id":"%s","cwd":"/home/user/shop"}}\n' "$minute" "$id"
      # shellcheck disable=SC2059
      printf "$codex_turns"
    } >"$home/.codex/sessions/2026/12/18/rollout-2026-12-18T10-$minute-00-$id.jsonl"
  done
}

# A copy of the application in the folder $1 (the pet on or off as $2 says, as idle_app_copy
# makes it) in a home of session files, whose status refresh is answered from the tests' fixture in
# the source tree $3.
idle_app_copy_with_sessions() {
  local root=$1
  idle_app_copy "$root" "$2"
  idle_app_fill_home "$root/home"
  printf '{"reply": %s}\n' "$(tr -d '\n' <"$3/tests/fixtures/status-golden.json")" >"$root/replies/status.json"
}

# Starts the program "$2" (with its arguments) in the background on the private display, with the
# folder $1 as its HOME, config and runtime folder and the fake helper's replies and log there; its
# process id is left in $started.
idle_app_start() {
  local root=$1
  shift
  chmod 700 "$root"
  env -i PATH=/usr/bin:/bin DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$root/home" \
    XDG_CONFIG_HOME="$root/config" XDG_RUNTIME_DIR="$root" KIV_FAKE_HELPER_REPLIES="$root/replies" \
    KIV_FAKE_HELPER_LOG="$root/helper.log" "$@" >"$root/stdout.log" 2>"$root/stderr.log" &
  started=$!
  pids+=("$started")
}

# Own and waited-for children's CPU ticks: fields 14 to 17, counted after the command name.
idle_app_cpu_ticks() {
  local stat rest
  stat=$(<"/proc/$1/stat")
  rest=${stat##*) }
  read -r -a fields <<<"$rest"
  echo "$((fields[11] + fields[12])) $((fields[13] + fields[14]))"
}

idle_app_rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
