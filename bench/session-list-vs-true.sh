#!/usr/bin/env bash
# Whole "claude-sessions --fresh" runs over a generated home of 1,000 coding-agent transcripts
# (Claude Code, Codex and Cursor; some of them 64 MiB sparse files), without a server, the session
# list cache removed before every run so that each run walks the agents' files afresh. Measured side
# by side in the same run with /bin/true and with find over the same folders and age; the target is
# a median of at most 1.3 times that of find. Then one run's bytes read (rchar of /proc/<pid>/io)
# against the transcripts' total size, to show that only bounded heads and tails are read.
#
# usage: bench/session-list-vs-true.sh path/to/kiv-control-helper
#   RUNS sets the number of timed runs of each program (default 30).
set -euo pipefail
source "$(dirname "$0")/lib/bench-tools.sh"
helper=${1:?usage: session-list-vs-true.sh path/to/kiv-control-helper}
hyperfine=$(bench_tool hyperfine)
runs=${RUNS:-30}

home=$(mktemp -d /tmp/kiv-bench-sessions-XXXXXX)
result=$home/hyperfine.json
trap '[[ -n ${KEEP_HOME:-} ]] || rm -rf "$home"' EXIT

python3 - "$home" <<'PY'
import json, os, sys, time, uuid

home = sys.argv[1]
now = time.time()
big = 64 * 1024 * 1024

def write(path, records, age, sparse=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        for record in records:
            f.write(json.dumps(record) + "\n")
    if sparse:
        os.truncate(path, big)
        with open(path, "a") as f:
            f.write(json.dumps(records[-1]) + "\n")
    os.utime(path, (now - age, now - age))

def stamp(age):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(now - age))

def v7(start, serial):
    millis = int(start * 1000)
    return "%08x-%04x-7%03x-8%03x-%012x" % (millis >> 16, millis & 0xffff, serial & 0xfff, serial & 0xfff, serial)

for n in range(400):
    age = 60 * n
    sid = str(uuid.UUID(int=n + 1, version=4))
    records = [{"type": "user", "timestamp": stamp(age + 30), "cwd": "/Users/x/work/p%d" % (n % 20),
                "message": {"role": "user", "content": "Please look at module %d" % n}},
               {"type": "assistant", "timestamp": stamp(age),
                "message": {"id": "m%d" % n, "content": [{"type": "text", "text": "Looked at it."}], "stop_reason": None}}]
    write(os.path.join(home, ".claude/projects/-Users-x-work-p%d" % (n % 20), sid + ".jsonl"), records, age,
          sparse=(n % 40 == 0))
for n in range(400):
    age = 60 * n + 17
    start = now - age - 3600
    tid = v7(start, n)
    day = time.strftime("%Y/%m/%d", time.localtime(start))
    records = [{"type": "session_meta", "payload": {"id": tid, "cwd": "/Users/x/work/c%d" % (n % 10)}},
               {"type": "response_item", "payload": {"type": "message", "role": "user",
                "content": [{"type": "input_text", "text": "Task %d" % n}]}},
               {"type": "event_msg", "payload": {"type": "task_complete"}}]
    name = "rollout-%s-%s.jsonl" % (time.strftime("%Y-%m-%dT%H-%M-%S", time.localtime(start)), tid)
    write(os.path.join(home, ".codex/sessions", day, name), records, age, sparse=(n % 40 == 0))
    if n % 40 == 0:
        # The large rollouts are held open by a Codex process, so the pet reads their tails.
        os.makedirs(os.path.join(home, ".codex/thread-writer-locks"), exist_ok=True)
        open(os.path.join(home, ".codex/thread-writer-locks", tid + ".lock"), "w").close()
for n in range(200):
    age = 60 * n + 29
    cid = str(uuid.UUID(int=10000 + n, version=4))
    records = [{"role": "user", "message": {"content": [{"type": "text", "text": "<user_query>Cursor task %d</user_query>" % n}]}},
               {"role": "assistant", "message": {"content": [{"type": "text", "text": "Done."}]}}]
    write(os.path.join(home, ".cursor/projects/Users-x-work-k%d/agent-transcripts" % (n % 10), cid, cid + ".jsonl"),
          records, age, sparse=(n % 40 == 0))
PY

total=$(find "$home/.claude" "$home/.codex" "$home/.cursor" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
files=$(find "$home/.claude" "$home/.codex" "$home/.cursor" -type f -name '*.jsonl' | wc -l)
cache="$home/Library/Application Support/Kiv Control/session-list-cache.json"
# A port nothing listens on: the health probe is refused at once, as with the server stopped.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export KIV_CONTROL_TEST_HOME=$home HOME=$home KIV_CONTROL_TEST_API_PORT=$port TZ=UTC PATH=/usr/bin:/bin

"$helper" claude-sessions --fresh | grep -q '"ok":true' || { echo "$0: claude-sessions failed" >&2; exit 1; }

# The peer: find over the same agent folders with the same age filter (a week), which lists and
# stats the same files; the walk reads no transcript bytes without a server (see rchar below).
peer="find $home/.claude $home/.codex $home/.cursor -type f -mmin -10080"
command=("$hyperfine" --shell=none --warmup 3 --runs "$runs" --prepare "rm -f '$cache'" --export-json "$result"
         /bin/true "$peer" "$helper claude-sessions --fresh")
echo "home: $files transcripts, $total bytes in all"
echo "command: ${command[*]}"
"${command[@]}" >/dev/null

python3 - "$result" "$helper" "$cache" "$total" "$home" <<'PY'
import json, os, sys, time
results = json.load(open(sys.argv[1]))["results"]
base, peer, fresh = (r["median"] * 1000 for r in results)
print(f"/bin/true median:               {base:.3f} ms")
print(f"find median:                    {peer:.3f} ms")
print(f"claude-sessions --fresh median: {fresh:.3f} ms")
print(f"ratio to /bin/true:             {fresh / base:.2f}")
print(f"ratio to find:                  {fresh / peer:.2f} (target at most 1.30)")

# One more run of each walk, its bytes read taken from /proc before the process is reaped; the
# heads of the rows kept, and the rollout tails named below.
helper, cache, total = sys.argv[2], sys.argv[3], int(sys.argv[4])

def bytes_read(*arguments):
    devnull = os.open(os.devnull, os.O_WRONLY)
    pid = os.posix_spawn(helper, [helper, *arguments], dict(os.environ),
                         file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
    os.waitid(os.P_PID, pid, os.WEXITED | os.WNOWAIT)
    io = dict(line.split(": ") for line in open(f"/proc/{pid}/io").read().split("\n") if line)
    os.waitpid(pid, 0)
    os.close(devnull)
    return int(io["rchar"])

if os.path.exists(cache):
    os.remove(cache)
for arguments in (["claude-sessions", "--fresh"], ["claude-sessions", "--quick"], ["session-pet-live"]):
    read = bytes_read(*arguments)
    label = " ".join(arguments) + " (rchar):"
    print(f"bytes read by {label:33} {read} of {total} on disk ({100.0 * read / total:.3f} %)")

# Which reads of rollout tails remain, and why: a turn is read only where it can change its row's
# state (written within the unfinished window, 15 minutes, or held open by a Codex process and
# written within the waiting ceiling, 30 minutes); each tail is read in a window of 256 KiB,
# widened once to 1 MiB where the window holds no turn marker, and a hole in it (the large sparse
# rollouts here) is stepped over unread. The lists take the turn of a rollout within 256 KiB from
# the head their walk read whole, and open it once.
home = sys.argv[5]
locks = os.path.join(home, ".codex/thread-writer-locks")
held = {name[:-5] for name in os.listdir(locks)} if os.path.isdir(locks) else set()
tails = []
for folder, _, names in os.walk(os.path.join(home, ".codex/sessions")):
    for name in names:
        age = time.time() - os.stat(os.path.join(folder, name)).st_mtime
        if age <= 900 or (name[-42:-6] in held and age <= 1800):
            tails.append(os.path.getsize(os.path.join(folder, name)))
widened = sum(1 for size in tails if size > 256 * 1024)
print(f"rollout turns the lists and the pet read: {len(tails)} (written in the last 15 minutes, or held open and "
      f"written in the last 30), {widened} of them past 256 KiB, whose tails cost the reads of their data alone; "
      f"the lists take the other {len(tails) - widened} from the heads they read whole")
PY
