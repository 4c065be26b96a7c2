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

module.exports = { serveOnLoopback };
