# The programs a bench times beside or with, which `make bench` installs (scripts/install-deps bench)
# and `make run` and `make test` never need. Source it after `set -euo pipefail`; it only defines
# functions.

# bench_tool NAME: the path of the program NAME (a Debian package of the same name brings it), or a
# plain word of what is missing and how to get it, and the bench stops.
bench_tool() {
    local path
    if ! path=$(command -v "$1"); then
        echo "$0: $1 is not installed, so this bench cannot run: install the Debian package $1" \
            "(scripts/install-deps bench does, where this release packages it)" >&2
        exit 1
    fi
    echo "$path"
}
