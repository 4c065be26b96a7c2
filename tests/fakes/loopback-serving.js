'use strict';
// How every fake on loopback runs: it listens on 127.0.0.1, announces "LISTENING <port>" as its first
// line for the test that started it, and stops on SIGTERM, SIGINT or, when asked, when its standard
// input closes, so that a test process that dies takes its fakes with it.

function serveOnLoopback(server, options, onListening = () => {}) {
  const stop = () => {
    server.close();
    // An HTTP server drops its open connections; a plain socket server has none to drop this way.
    if (server.closeAllConnections) server.closeAllConnections();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (options.exitWithStdin) {
    process.stdin.on('end', stop);
    process.stdin.on('error', stop);
    process.stdin.resume();
  }

  server.listen(options.port, '127.0.0.1', () => {
    const { port } = server.address();
    onListening(port);
    process.stdout.write(`LISTENING ${port}\n`);
  });
}

// A socket belongs to the user whose process made it. Node refuses process.setuid wherever libuv
// may use io_uring (Debian 13's Node, on its own libuv, always), so a fake asked to listen as
// another user (needs root) runs again as a child of that user, sharing this process's standard
// input and output, without the "--uid" option; true when this process is then only the one that
// waits for it. That user may not reach this checkout (a clone in root's home, which only root may
// enter), so the child runs a copy of `files` (the script and what it requires, named from the
// script's folder) in a folder of their own that any user can read, removed when the child ends.
function rerunAsUser(uid, script, files) {
  if (uid === null || process.getuid() === uid) return false;
  const { spawn } = require('child_process');
  const fs = require('fs');
  const os = require('os');
  const path = require('path');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'kiv-fake-as-user-'));
  const readableByAll = (target) => {
    const isFolder = fs.statSync(target).isDirectory();
    fs.chmodSync(target, isFolder ? 0o755 : 0o644);
    if (isFolder) for (const entry of fs.readdirSync(target)) readableByAll(path.join(target, entry));
  };
  for (const file of [path.basename(script), 'loopback-serving.js', ...files]) {
    fs.cpSync(path.join(path.dirname(script), file), path.join(folder, file), { recursive: true });
  }
  readableByAll(folder);
  const uidAt = process.argv.indexOf('--uid');
  const argv = process.argv.slice(2).filter((_, index) => index + 2 !== uidAt && index + 2 !== uidAt + 1);
  const child = spawn(process.execPath, [path.join(folder, path.basename(script)), ...argv],
                      { uid, cwd: folder, stdio: 'inherit' });
  process.on('SIGTERM', () => child.kill('SIGTERM'));
  child.on('exit', (code) => {
    fs.rmSync(folder, { recursive: true, force: true });
    process.exit(code ?? 1);
  });
  return true;
}

module.exports = { serveOnLoopback, rerunAsUser };
