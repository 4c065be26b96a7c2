# Sourced by every stand-in program here, so that each behaves the same way towards tests:
#   KIV_STANDIN_LOG            when set, each run appends "<program> <arguments...>" to this file
#   KIV_STANDIN_<NAME>_SLEEP   seconds to wait before answering (for time-out cases)
#   KIV_STANDIN_<NAME>_OUTPUT  when set (even empty), printed in place of the usual answer
#   KIV_STANDIN_<NAME>_EXIT    the exit status (default 0)
# <NAME> is the program's name in capitals with "-" written "_" (WHISPER_CLI, KIV_PYTHON).

# stand_in NAME ARGUMENTS...: records the run and applies the overrides; returns only when the
# program should give its usual answer.
stand_in() {
  stand_in_name=$1
  shift
  if [ -n "${KIV_STANDIN_LOG-}" ]; then
    printf '%s\n' "$(basename "$0") $*" >>"$KIV_STANDIN_LOG"
  fi
  eval "stand_in_sleep=\${KIV_STANDIN_${stand_in_name}_SLEEP-}"
  if [ -n "$stand_in_sleep" ]; then
    sleep "$stand_in_sleep"
  fi
  eval "stand_in_override=\${KIV_STANDIN_${stand_in_name}_OUTPUT+set}"
  if [ "$stand_in_override" = set ]; then
    eval "answer \"\$KIV_STANDIN_${stand_in_name}_OUTPUT\""
  fi
}

# answer TEXT: prints TEXT and a line feed (nothing for an empty TEXT) and exits.
answer() {
  if [ -n "$1" ]; then
    printf '%s\n' "$1"
  fi
  eval "exit \${KIV_STANDIN_${stand_in_name}_EXIT:-0}"
}
