#!/bin/sh
# Stands beside a copy of kiv-control as its helper: each run waits $delay seconds, as a session list
# over thousands of transcripts, a meetings read or a status refresh against a slow server does,
# then runs the build's real helper with the same arguments and input. bench/app-quit.sh writes
# the two settings below into each copy.
delay=@DELAY@
real=@REAL@
sleep "$delay"
exec "$real" "$@"
