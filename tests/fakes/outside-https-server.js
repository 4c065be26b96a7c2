#!/usr/bin/env node
// A stand-in for the services outside this machine that the helper reaches over HTTPS (the pet
// gallery, the update feed and its archive), on loopback with a certificate the test made. Plain
// Node, no packages.
//
// Usage: node outside-https-server.js --key KEY.pem --cert CERT.pem --routes ROUTES.json
//                                     --log LOG.jsonl [--port N] [--exit-with-stdin]
// ROUTES.json is read again on every request, so a test changes answers between runs by rewriting
// it. It maps a path (query included) to an answer:
//   { "status": 200, "headers": { "Name": "value" },
//     "body": "text" | "bodyBase64": "..." | "bodyFile": "/path",
//     "chunked": true }          (sent in two pieces without Content-Length, so only the
//                                  client's own count can stop an oversized body)
// A path without a route answers 404. Every request is appended to LOG.jsonl as one line
// {"method","path","userAgent"}, before it is answered.
// Prints "LISTENING <port>" as its first line.
'use strict';

const fs = require('fs');
const https = require('https');
const { serveOnLoopback } = require('./loopback-serving');

function argument(name) {
  const index = process.argv.indexOf(name);
  return index >= 0 && index + 1 < process.argv.length ? process.argv[index + 1] : undefined;
}

const routesFile = argument('--routes');
const logFile = argument('--log');

function currentRoutes() {
  try {
    return JSON.parse(fs.readFileSync(routesFile, 'utf8'));
  } catch {
    return {};
  }
}

function bodyOf(route) {
  if (route.bodyFile !== undefined) return fs.readFileSync(route.bodyFile);
  if (route.bodyBase64 !== undefined) return Buffer.from(route.bodyBase64, 'base64');
  return Buffer.from(route.body ?? '');
}

function answer(request, response) {
  fs.appendFileSync(logFile, JSON.stringify({
    method: request.method,
    path: request.url,
    userAgent: request.headers['user-agent'] ?? null,
  }) + '\n');
  const route = currentRoutes()[request.url];
  if (!route) {
    response.writeHead(404, { 'Content-Type': 'text/plain' });
    response.end('not found');
    return;
  }
  const body = bodyOf(route);
  const headers = { ...(route.headers ?? {}) };
  if (route.chunked) {
    response.writeHead(route.status ?? 200, headers);
    const half = Math.floor(body.length / 2);
    response.write(body.subarray(0, half));
    response.end(body.subarray(half));
    return;
  }
  headers['Content-Length'] = String(body.length);
  response.writeHead(route.status ?? 200, headers);
  response.end(body);
}

const server = https.createServer({
  key: fs.readFileSync(argument('--key')),
  cert: fs.readFileSync(argument('--cert')),
}, answer);

serveOnLoopback(server, {
  port: Number(argument('--port') ?? 0),
  exitWithStdin: process.argv.includes('--exit-with-stdin'),
});
