#!/usr/bin/env node
// A loopback npm registry for the helper's tests, so that real npm resolves, downloads and
// installs real server generations without reaching any outside registry. Plain Node, no packages.
//
// It serves "@orrin/ziradez-ezoduv", packed from server-package/ at each version served, and its
// one dependency "tsx", packed from tsx-package/. Point npm at it with
// NPM_CONFIG_REGISTRY=http://127.0.0.1:<port>/.
//
// Usage: node fake-registry.js [--port N] [--exit-with-stdin] [--versions A,B,...]
//          [--missing-version V] [--bad-integrity V] [--sha1-integrity V]
//   --versions          the server versions served (default 6.21.35,6.29.0,6.30.1); the highest
//                       is "latest"
//   --missing-version   V is left out of the packument and its tarball answers 404
//   --bad-integrity     the packument advertises for V an integrity string of other bytes
//   --sha1-integrity    the packument advertises for V a "sha1-" integrity string
//   Each switch may be given more than once. Prints "LISTENING <port>" as its first line. With
//   --exit-with-stdin it stops when its standard input closes, so a test process that dies never
//   leaves a registry behind.
'use strict';

const crypto = require('crypto');
const http = require('http');
const path = require('path');
const { packageTarball, packageManifest } = require('./fake-registry/package-tarball');
const { serveOnLoopback } = require('./loopback-serving');

const serverPackageName = '@orrin/ziradez-ezoduv';
const loaderPackage = { name: 'tsx', folder: path.join(__dirname, 'tsx-package'), versions: ['4.19.0'] };

function parseArguments(argv) {
  const options = {
    port: 0,
    exitWithStdin: false,
    versions: ['6.21.35', '6.29.0', '6.30.1'],
    missing: new Set(),
    badIntegrity: new Set(),
    sha1Integrity: new Set(),
  };
  const valueOf = (index) => {
    if (index + 1 >= argv.length) throw new Error(`${argv[index]} needs a value`);
    return argv[index + 1];
  };
  for (let index = 0; index < argv.length; index += 1) {
    const argument = argv[index];
    if (argument === '--exit-with-stdin') {
      options.exitWithStdin = true;
      continue;
    }
    const value = valueOf(index);
    index += 1;
    if (argument === '--port') options.port = Number.parseInt(value, 10);
    else if (argument === '--versions') options.versions = value.split(',').filter(Boolean);
    else if (argument === '--missing-version') options.missing.add(value);
    else if (argument === '--bad-integrity') options.badIntegrity.add(value);
    else if (argument === '--sha1-integrity') options.sha1Integrity.add(value);
    else throw new Error(`unknown argument ${argument}`);
  }
  return options;
}

function compareVersions(left, right) {
  const a = left.split('.').map(Number);
  const b = right.split('.').map(Number);
  for (let index = 0; index < 3; index += 1) {
    if (a[index] !== b[index]) return a[index] - b[index];
  }
  return 0;
}

function integrityOf(algorithm, bytes) {
  return `${algorithm}-${crypto.createHash(algorithm).update(bytes).digest('base64')}`;
}

// The integrity string the packument advertises for one tarball, honest unless a switch says not.
function advertisedIntegrity(options, version, tarball) {
  if (options.badIntegrity.has(version)) return integrityOf('sha512', Buffer.concat([tarball, Buffer.from('altered')]));
  if (options.sha1Integrity.has(version)) return integrityOf('sha1', tarball);
  return integrityOf('sha512', tarball);
}

// Packuments by package name and tarballs by request path, all built once at start-up.
function buildPackages(options, origin) {
  const served = [
    { name: serverPackageName, folder: path.join(__dirname, 'server-package'), versions: options.versions },
    loaderPackage,
  ];
  const packuments = new Map();
  const tarballs = new Map();
  for (const pkg of served) {
    const versions = pkg.versions.filter((version) => !options.missing.has(version)).sort(compareVersions);
    const packument = { _id: pkg.name, name: pkg.name, 'dist-tags': {}, versions: {} };
    for (const version of versions) {
      const tarball = packageTarball(pkg.folder, version);
      const tarballPath = `/${pkg.name}/-/${pkg.name.split('/').pop()}-${version}.tgz`;
      tarballs.set(tarballPath, tarball);
      packument.versions[version] = {
        ...packageManifest(pkg.folder, version),
        _id: `${pkg.name}@${version}`,
        dist: {
          tarball: `${origin}${tarballPath}`,
          integrity: advertisedIntegrity(options, version, tarball),
          shasum: crypto.createHash('sha1').update(tarball).digest('hex'),
        },
      };
    }
    if (versions.length > 0) packument['dist-tags'].latest = versions[versions.length - 1];
    packuments.set(`/${pkg.name}`, packument);
  }
  return { packuments, tarballs };
}

function send(response, status, type, body) {
  response.writeHead(status, { 'Content-Type': type, 'Content-Length': body.length });
  response.end(body);
}

function sendJSON(response, status, value) {
  send(response, status, 'application/json', Buffer.from(JSON.stringify(value)));
}

function main() {
  const options = parseArguments(process.argv.slice(2));
  let packages = null;

  const server = http.createServer((request, response) => {
    request.socket.on('error', () => {});
    response.on('error', () => {});
    // npm asks for a scoped package as "/@scope%2fname".
    const requestPath = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    if (request.method !== 'GET') {
      sendJSON(response, 405, { error: 'method not allowed' });
    } else if (packages.packuments.has(requestPath)) {
      sendJSON(response, 200, packages.packuments.get(requestPath));
    } else if (packages.tarballs.has(requestPath)) {
      send(response, 200, 'application/octet-stream', packages.tarballs.get(requestPath));
    } else {
      sendJSON(response, 404, { error: 'Not found' });
    }
  });

  serveOnLoopback(server, options, (port) => {
    packages = buildPackages(options, `http://127.0.0.1:${port}`);
  });
}

main();
