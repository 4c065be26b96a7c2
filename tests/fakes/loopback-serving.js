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
// waits for it.
function rerunAsUser(uid) {
  if (uid === null || process.getuid() === uid) return false;
  const { spawn } = require('child_process');
  const uidAt = process.argv.indexOf('--uid');
  const argv = process.argv.slice(1).filter((_, index) => index + 1 !== uidAt && index + 1 !== uidAt + 1);
  const child = spawn(process.execPath, argv, { uid, stdio: 'inherit' });
  process.on('SIGTERM', () => child.kill('SIGTERM'));
  child.on('exit', (code) => process.exit(code ?? 1));
  return true;
}

module.exports = { serveOnLoopback, rerunAsUser };
