#!/usr/bin/env node
// A loopback server that answers every request the way a hostile local process could, so that the
// helper's tests can show each answer stays bounded in time and memory. Plain Node, no packages.
//
// Usage: node hostile-server.js --mode MODE [--port N] [--exit-with-stdin] [--uid UID]
//   endless-body     200 without a length, then bytes until the client hangs up
//   huge-length      200 announcing 10 TB, then bytes until the client hangs up
//   endless-chunks   200 chunked, then one-byte chunks until the client hangs up
//   endless-interim  "100 Continue" heads until the client hangs up
//   deep-json        200 with a 40 KB JSON document of 20,000 nested arrays
//   silent           reads each request and never answers it, the connection kept open
//   unauthorised     401 to every request; GET /__hostile/tokens lists the X-KIV-Token values
//                    received so far (a JSON array), so a test can tell whether a token came
//   --uid            listen as this user (needs root), so that the listener belongs to another user
// Prints "LISTENING <port>" as its first line.
'use strict';

const net = require('net');
const { serveOnLoopback, rerunAsUser } = require('./loopback-serving');

const modes = {
  'endless-body': (socket) => {
    socket.write('HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{"a":"');
    pour(socket, 'x');
  },
  'huge-length': (socket) => {
    socket.write('HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 10000000000000\r\n\r\n{"a":"');
    pour(socket, 'x');
  },
  'endless-chunks': (socket) => {
    socket.write('HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n');
    pour(socket, '1\r\nx\r\n');
  },
  'endless-interim': (socket) => pour(socket, 'HTTP/1.1 100 Continue\r\n\r\n'),
  silent: () => {},
  'deep-json': (socket) => {
    const body = '['.repeat(20000) + ']'.repeat(20000);
    socket.end(`HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`);
  },
};

// Writes the piece over and over for as long as the client reads.
function pour(socket, piece) {
  const block = Buffer.from(piece.repeat(Math.ceil(65536 / piece.length)));
  const write = () => {
    while (!socket.destroyed && socket.write(block)) {
      // keep filling until the socket's buffer is full; 'drain' resumes
    }
  };
  socket.on('drain', write);
  write();
}

function answerUnauthorised(socket, head, tokens) {
  const [requestLine] = head.split('\r\n');
  const token = /^x-kiv-token:[ \t]*(.*)$/im.exec(head);
  if (requestLine.startsWith('GET /__hostile/tokens ')) {
    const body = JSON.stringify(tokens);
    socket.end(`HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`);
    return;
  }
  if (token) tokens.push(token[1].trim());
  const body = '{"error":"unauthorized"}';
  socket.end(`HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`);
}

function parseArguments(argv) {
  const options = { port: 0, exitWithStdin: false, mode: null, uid: null };
  for (let index = 0; index < argv.length; index += 1) {
    const value = () => {
      index += 1;
      if (index >= argv.length) throw new Error(`${argv[index - 1]} needs a value`);
      return argv[index];
    };
    if (argv[index] === '--port') options.port = Number.parseInt(value(), 10);
    else if (argv[index] === '--mode') options.mode = value();
    else if (argv[index] === '--uid') options.uid = Number.parseInt(value(), 10);
    else if (argv[index] === '--exit-with-stdin') options.exitWithStdin = true;
    else throw new Error(`unknown argument ${argv[index]}`);
  }
  if (options.mode !== 'unauthorised' && !modes[options.mode]) throw new Error(`unknown mode ${options.mode}`);
  return options;
}

const options = parseArguments(process.argv.slice(2));

if (rerunAsUser(options.uid, __filename, [])) return;

const tokens = [];
const server = net.createServer((socket) => {
  socket.on('error', () => {});
  let head = '';
  const onData = (data) => {
    head += data.toString('latin1');
    if (!head.includes('\r\n\r\n')) return;
    socket.off('data', onData);
    if (options.mode === 'unauthorised') answerUnauthorised(socket, head, tokens);
    else modes[options.mode](socket);
  };
  socket.on('data', onData);
});
serveOnLoopback(server, options);
