#!/usr/bin/env node
// A scriptable stand-in for the local Kiv server, so that helper tests can meet any answer (slow,
// hung, cut short, oversized) on 127.0.0.1 without the real server. Plain Node, no packages.
//
// Usage: node fake-server.js [--port N] [--exit-with-stdin] [--state-file PATH]
//                            [--settings-proof [--boot-rules PATH]] [--uid UID]
//   Prints "LISTENING <port>" as its first line. With --exit-with-stdin it stops when its standard
//   input closes, so a test process that dies never leaves a server behind. With --uid (needs root)
//   it listens as that user, as another user's server on the same port would.
//
// State file: what must outlive one process (the committed maintenance operation, so that the next
// boot of the fake still drains and can hand the operation to its successor; see
// fake-server/maintenance-operation.js). Its path is --state-file, else the environment's
// KIV_FAKE_SERVER_STATE, else, when the fake runs as the managed server (KIV_MANAGED=1, as the
// launch agent starts it), "fake-server-state.json" in "~/.kiv-glasses" of HOME, beside the
// server's data folder. Without any of these the state lives in memory for one process.
//
// Routes and switches, by module (each module's head lists its own):
//   control-routes.js         POST /__fake/routes, GET /__fake/requests, POST /__fake/reset
//   scripted-routes.js        answers scripted through POST /__fake/routes (win over the rest)
//   server-state.js           POST /__fake/server: token, status overlay, providers, serverVersion,
//                             generationId, activeByKind, drainRefusal, drainReply, adoptRefused,
//                             releaseRefused
//   maintenance-routes.js     GET /api/maintenance/status
//   drain-routes.js           POST /api/maintenance/drain, /drain/adopt, /drain/release
//   models-routes.js          GET /api/models
//   provider-proof-routes.js  POST /api/diagnostics/provider-proof
//   speech-routes.js          POST /api/tts/prepare, GET /api/tts/play/<id>
//   settings-proof-routes.js  with --settings-proof: GET /api/health, /api/claude-sessions,
//                             /api/meetings, /api/context/status from the launch environment
//
// Routes are answered by modules, tried in order; the first that answers wins, and anything
// unanswered gets 404 {"error":"not_found"}. Stateful stand-ins for real server routes go in
// their own module under fake-server/ and are added to `routeModules` below, after the scripted
// rules, so that a test can always script an answer over a stateful route.
'use strict';

const http = require('http');
const os = require('os');
const path = require('path');
const createControlRoutes = require('./fake-server/control-routes');
const createScriptedRoutes = require('./fake-server/scripted-routes');
const createServerState = require('./fake-server/server-state');
const createMaintenanceOperation = require('./fake-server/maintenance-operation');
const createMaintenanceRoutes = require('./fake-server/maintenance-routes');
const createDrainRoutes = require('./fake-server/drain-routes');
const createModelsRoutes = require('./fake-server/models-routes');
const createProviderProofRoutes = require('./fake-server/provider-proof-routes');
const createSpeechRoutes = require('./fake-server/speech-routes');
const createSettingsProofRoutes = require('./fake-server/settings-proof-routes');
const { serveOnLoopback, rerunAsUser } = require('./loopback-serving');

function parseArguments(argv) {
  const options = { port: 0, exitWithStdin: false, stateFile: null, settingsProof: false, bootRules: null, uid: null };
  for (let index = 0; index < argv.length; index += 1) {
    if (argv[index] === '--port') {
      options.port = Number.parseInt(argv[index + 1], 10);
      index += 1;
      if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
        throw new Error('--port needs a number from 0 to 65535');
      }
    } else if (argv[index] === '--state-file') {
      options.stateFile = argv[index + 1];
      index += 1;
      if (!options.stateFile) throw new Error('--state-file needs a path');
    } else if (argv[index] === '--boot-rules') {
      options.bootRules = argv[index + 1];
      index += 1;
      if (!options.bootRules) throw new Error('--boot-rules needs a path');
    } else if (argv[index] === '--settings-proof') {
      options.settingsProof = true;
    } else if (argv[index] === '--exit-with-stdin') {
      options.exitWithStdin = true;
    } else if (argv[index] === '--uid') {
      options.uid = Number.parseInt(argv[index + 1], 10);
      index += 1;
      if (!Number.isInteger(options.uid)) throw new Error('--uid needs a user id');
    } else {
      throw new Error(`unknown argument ${argv[index]}`);
    }
  }
  return options;
}

function stateFilePath(options) {
  if (options.stateFile) return options.stateFile;
  if (process.env.KIV_FAKE_SERVER_STATE) return process.env.KIV_FAKE_SERVER_STATE;
  if (process.env.KIV_MANAGED === '1') return path.join(process.env.HOME || os.homedir(), '.kiv-glasses', 'fake-server-state.json');
  return null;
}

function sendJSON(response, status, value) {
  const text = JSON.stringify(value);
  response.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  response.end(text);
}

function readBody(request) {
  return new Promise((resolve) => {
    const parts = [];
    request.on('data', (part) => parts.push(part));
    request.on('end', () => resolve(Buffer.concat(parts)));
    request.on('error', () => resolve(Buffer.concat(parts)));
  });
}

function pairs(rawHeaders) {
  const result = [];
  for (let index = 0; index + 1 < rawHeaders.length; index += 2) result.push([rawHeaders[index], rawHeaders[index + 1]]);
  return result;
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  if (rerunAsUser(options.uid, __filename, ['fake-server'])) return;
  // Shared by every module: the log of requests (control calls excluded) and the modules
  // themselves, so that a reset reaches each one.
  const context = { requests: [], routeModules: [], sendJSON };
  context.scriptedRoutes = createScriptedRoutes(context);
  context.routeModules.push(
    createControlRoutes(context),
    context.scriptedRoutes,
    createServerState(context),
  );
  createMaintenanceOperation(context, stateFilePath(options));
  context.routeModules.push(
    createMaintenanceRoutes(context),
    createDrainRoutes(context),
    createModelsRoutes(context),
    createProviderProofRoutes(context),
    createSpeechRoutes(context),
  );
  if (options.settingsProof) context.routeModules.push(createSettingsProofRoutes(context, options.bootRules));

  const server = http.createServer(async (request, response) => {
    // A client that gives up mid-answer must not bring the server down.
    request.socket.on('error', () => {});
    response.on('error', () => {});
    const body = await readBody(request);
    const exchange = { request, response, body, url: new URL(request.url, 'http://127.0.0.1') };
    if (!exchange.url.pathname.startsWith('/__fake/')) {
      context.requests.push({
        method: request.method,
        path: request.url,
        headers: request.headers,
        rawHeaders: pairs(request.rawHeaders),
        body: body.toString('utf8'),
      });
    }
    for (const routes of context.routeModules) {
      if (routes.handle(exchange)) return;
    }
    sendJSON(response, 404, { error: 'not_found' });
  });

  serveOnLoopback(server, options);
}

main();
