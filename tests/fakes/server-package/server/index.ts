// A stand-in for the Kiv Glasses server, small enough to read at a glance: it answers the routes
// the helper's tests need and says which version and generation it was started as. Plain
// JavaScript (so also TypeScript), run by node through the TypeScript loader like the real one.
//
// Port: PORT from the environment, else a "PORT=" line of ~/.kiv-glasses/.env, else 3141. It
// always listens on 127.0.0.1 only, whatever BIND_HOST says: tests never open other interfaces.
//
// A test that needs the whole lifecycle (drain lease, adoption, provider proof, scripted answers)
// writes "fake-server-boot.json" into ~/.kiv-glasses; every boot of this package then becomes the
// scriptable fake (tests/fakes/fake-server.js) instead, in this same process so that launchd still
// owns the listener directly. The file holds { "script": <path of fake-server.js>,
// "generationId"?: <reported in place of the launch agent's>, "rules"?: <route rules scripted as
// soon as it listens, e.g. a healthy /api/health>, "versions"?: { <version>: settings that replace
// the ones above for that version only, so that one release of a test can be a broken one>,
// "detachedChild"?: true to start, at every boot, a helper process in a session of its own (as
// spawn's `detached` does, through setsid) that appends its process id to
// ~/.kiv-glasses/detached-children.txt and then waits: every stop of the server must end it too }.
import { spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

const packageJSON = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'));
const serverVersion = packageJSON.version;
const generationId = process.env.KIV_SERVER_GENERATION_ID ?? '';
const bootId = randomUUID();

const configFolder = path.join(process.env.HOME ?? os.homedir(), '.kiv-glasses');

function configuredPort() {
  if (process.env.PORT) return Number.parseInt(process.env.PORT, 10);
  try {
    const env = readFileSync(path.join(configFolder, '.env'), 'utf8');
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

function serveSmallFake() {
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
}

function bootSettings() {
  try {
    return JSON.parse(readFileSync(path.join(configFolder, 'fake-server-boot.json'), 'utf8'));
  } catch {
    return null;
  }
}

// Posts the rules to the fake's control route once it answers; until then the routes are unscripted.
async function scriptOnceListening(port, rules) {
  for (let attempt = 0; attempt < 500; attempt += 1) {
    try {
      const reply = await fetch(`http://127.0.0.1:${port}/__fake/routes`, { method: 'POST', body: JSON.stringify(rules) });
      if (reply.ok) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

function becomeScriptableFake(settings) {
  const boot = { ...settings, ...(settings.versions?.[serverVersion] ?? {}) };
  const port = configuredPort();
  // The scriptable fake reads its identity from the environment as it starts.
  if (boot.generationId) process.env.KIV_SERVER_GENERATION_ID = boot.generationId;
  process.argv = [process.argv[0], boot.script, '--port', String(port)];
  createRequire(import.meta.url)(boot.script);
  if (Array.isArray(boot.rules)) scriptOnceListening(port, boot.rules);
}

function startDetachedChild() {
  const record = path.join(configFolder, 'detached-children.txt');
  const script = `require('fs').appendFileSync(${JSON.stringify(record)}, process.pid + '\\n'); setInterval(() => {}, 1 << 30);`;
  spawn(process.execPath, ['-e', script], { detached: true, stdio: 'ignore' }).unref();
}

const boot = bootSettings();
if (boot?.detachedChild) startDetachedChild();
if (boot) becomeScriptableFake(boot);
else serveSmallFake();
