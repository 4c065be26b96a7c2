#!/usr/bin/env node
// A scriptable stand-in for the local Kiv server, so that helper tests can meet any answer (slow,
// hung, cut short, oversized) on 127.0.0.1 without the real server. Plain Node, no packages.
//
// Usage: node fake-server.js [--port N] [--exit-with-stdin]
//   Prints "LISTENING <port>" as its first line. With --exit-with-stdin it stops when its standard
//   input closes, so a test process that dies never leaves a server behind.
//
// Routes are answered by modules, tried in order; the first that answers wins, and anything
// unanswered gets 404 {"error":"not_found"}. Stateful stand-ins for real server routes go in
// their own module under fake-server/ and are added to `routeModules` below, after the scripted
// rules, so that a test can always script an answer over a stateful route.
'use strict';

const http = require('http');
const createControlRoutes = require('./fake-server/control-routes');
const createScriptedRoutes = require('./fake-server/scripted-routes');
const createServerState = require('./fake-server/server-state');
const createMaintenanceRoutes = require('./fake-server/maintenance-routes');
const createProviderProofRoutes = require('./fake-server/provider-proof-routes');
const createSpeechRoutes = require('./fake-server/speech-routes');
const { serveOnLoopback } = require('./loopback-serving');

function parseArguments(argv) {
  const options = { port: 0, exitWithStdin: false };
  for (let index = 0; index < argv.length; index += 1) {
    if (argv[index] === '--port') {
      options.port = Number.parseInt(argv[index + 1], 10);
      index += 1;
      if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
        throw new Error('--port needs a number from 0 to 65535');
      }
    } else if (argv[index] === '--exit-with-stdin') {
      options.exitWithStdin = true;
    } else {
      throw new Error(`unknown argument ${argv[index]}`);
    }
  }
  return options;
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
  // Shared by every module: the log of requests (control calls excluded) and the modules
  // themselves, so that a reset reaches each one.
  const context = { requests: [], routeModules: [], sendJSON };
  context.routeModules.push(
    createControlRoutes(context),
    createScriptedRoutes(context),
    createServerState(context),
    createMaintenanceRoutes(context),
    createProviderProofRoutes(context),
    createSpeechRoutes(context),
  );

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
