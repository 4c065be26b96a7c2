# A server installed in a bench's home as the application installs it: real npm stages the server
# package from the loopback registry (tests/fakes/fake-registry.js), kiv-launchd runs the staged
# server as this computer's server job, and every staged server boots as the scriptable fake
# server, healthy, on a free loopback port. Shared by the benches that time helper runs against a
# running server and by bench/install-update.sh. Source it after `set -euo pipefail` with $fakes
# pointing at tests/fakes and $helper at the helper (kiv-launchd beside it); it only defines
# functions. The caller's exit trap calls installed_server_cleanup.

installed_server_token=bench-pairing-token-0123456789abcdef

# The fake registry on $registry_port, living as long as its standard input stays open. Also finds
# kiv-launchd ($launchd) and makes the folder the homes and npm's cache lie in ($install_root), in
# $HOMES_IN when set (a folder on the file system to time the homes on), else in /tmp.
installed_server_start_registry() {
    launchd=$(dirname "$helper")/kiv-launchd
    [[ -x $launchd ]] || { echo "$0: kiv-launchd was not found beside the helper" >&2; exit 1; }
    install_root=$(mktemp -d "${HOMES_IN:-/tmp}/kiv-bench-install-XXXXXX")
    install_home=
    coproc registry { exec node "$fakes/fake-registry.js" --exit-with-stdin; }
    local listening
    read -r listening registry_port <&"${registry[0]}"
    [[ $listening == LISTENING ]] || { echo "$0: the fake registry did not start" >&2; exit 1; }
}

# Takes the jobs of the current home out of kiv-launchd, so that no server outlives its home.
installed_server_bootout() {
    [[ -n ${install_home:-} ]] || return 0
    local label
    for label in com.kiv.ziradez-ezoduv com.kiv.glasses-control-recovery; do
        HOME=$install_home "$launchd" bootout "gui/$(id -u)/$label" >/dev/null 2>&1 || true
    done
}

installed_server_cleanup() {
    installed_server_bootout
    if [[ -n ${registry_PID:-} ]]; then
        exec {registry[1]}>&-
        wait "$registry_PID" 2>/dev/null || true
    fi
    [[ -z ${install_root:-} ]] || rm -rf "$install_root"
}

# A fresh home in $install_home where every staged server becomes the healthy scriptable fake on
# $port, openssl fails (no certificate, so the HTTPS port of the machine is never needed) and Claude
# is the stand-in.
installed_server_home() {
    install_home=$(mktemp -d "$install_root/home-XXXXXX")
    port=$(node -e 'const s = require("net").createServer(); s.listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); });')
    mkdir -p "$install_home/.kiv-glasses" "$install_home/tools"
    printf 'PORT=%s\nKIV_API_TOKEN=%s\n' "$port" "$installed_server_token" >"$install_home/.kiv-glasses/.env"
    chmod 600 "$install_home/.kiv-glasses/.env"
    cat >"$install_home/.kiv-glasses/fake-server-boot.json" <<EOF
{"script": "$fakes/fake-server.js",
 "rules": [{"path": "/api/health", "json": {"status": "ok", "server": "ok",
   "features": {"claude": true, "codex": false},
   "whisper_health": {"serverConfigured": true, "server": true, "startupState": "ready"}}}]}
EOF
    printf '#!/bin/sh\nexit 1\n' >"$install_home/tools/openssl"
    chmod 700 "$install_home/tools/openssl"
    ln -s "$fakes/stand-ins/claude" "$install_home/tools/claude"
}

# installed_server_run COMMAND...: one helper run in the current home as the application runs it,
# its reply on standard output; fails with the reply when it does not answer ok.
installed_server_run() {
    local reply
    reply=$(env -i HOME="$install_home" KIV_CONTROL_TEST_HOME="$install_home" KIV_CONTROL_TEST_API_PORT="$port" \
        PATH="$install_home/tools:/usr/bin:/bin" NPM_CONFIG_REGISTRY="http://127.0.0.1:$registry_port/" \
        NPM_CONFIG_CACHE="$install_root/npm-cache" "$helper" "$@" 2>/dev/null) || true
    [[ $reply == *'"ok":true}' ]] || { echo "$0: $* failed: $reply" >&2; return 1; }
    printf '%s\n' "$reply"
}

# The recovery job would reconcile every minute; a bench takes it out so it never meets its runs.
installed_server_without_recovery() {
    HOME=$install_home "$launchd" bootout "gui/$(id -u)/com.kiv.glasses-control-recovery" >/dev/null 2>&1 || true
}
