// A stand-in for the Kiv Glasses server, small enough to read at a glance: it answers the routes
// the helper's tests need and says which version and generation it was started as. Plain
// JavaScript (so also TypeScript), run by node through the TypeScript loader like the real one.
//
// Port: PORT from the environment, else a "PORT=" line of ~/.kiv-glasses/.env, else 3141. It
// always listens on 127.0.0.1 only, whatever BIND_HOST says: tests never open other interfaces.
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const packageJSON = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'));
const serverVersion = packageJSON.version;
const generationId = process.env.KIV_SERVER_GENERATION_ID ?? '';
const bootId = randomUUID();

function configuredPort() {
  if (process.env.PORT) return Number.parseInt(process.env.PORT, 10);
  try {
    const env = readFileSync(path.join(process.env.HOME ?? os.homedir(), '.kiv-glasses', '.env'), 'utf8');
    const line = env.split('\n').find((text) => text.startsWith('PORT='));
    if (line) return Number.parseInt(line.slice('PORT='.length), 10);
  } catch {
    // No configuration file: the default port.
  }
  return 3141;
}

function sendJSON(response, status, value) {
  const text = JSON.stringify(value);
  response.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  response.end(text);
}

const routes = {
  'GET /api/health': () => ({
    ok: true,
    status: 'ok',
    server: 'ok',
    server_version: serverVersion,
    generation_id: generationId,
  }),
  'GET /api/maintenance/status': () => ({
    managed: true,
    contractVersion: 2,
    serverVersion,
    generationId,
    bootId,
    serverInstanceId: `fake-${process.pid}`,
    lifecycle: { state: 'accepting' },
  }),
};

const server = http.createServer((request, response) => {
  const route = routes[`${request.method} ${new URL(request.url, 'http://127.0.0.1').pathname}`];
  if (route) sendJSON(response, 200, route());
  else sendJSON(response, 404, { error: 'not_found' });
});

const stop = () => {
  server.close();
  server.closeAllConnections();
  process.exit(0);
};
process.on('SIGTERM', stop);
process.on('SIGINT', stop);

server.listen(configuredPort(), '127.0.0.1', () => {
  process.stdout.write(`LISTENING ${server.address().port} version=${serverVersion} generation=${generationId}\n`);
});
