#!/usr/bin/env node
// The package's launcher: starts the server entry through the TypeScript loader of the folder the
// package was installed into, as the server launch agent does, and passes its exit on.
'use strict';

const { spawn } = require('child_process');
const path = require('path');

const packageRoot = path.resolve(__dirname, '..');
// <generation>/node_modules/@orrin/ziradez-ezoduv -> <generation>/node_modules/tsx/...
const loader = path.resolve(packageRoot, '..', '..', 'tsx', 'dist', 'esm', 'index.mjs');
const entry = path.join(packageRoot, 'server', 'index.ts');

const child = spawn(process.execPath, ['--import', loader, entry, ...process.argv.slice(2)], { stdio: 'inherit' });
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => child.kill(signal));
child.on('exit', (code, signal) => process.exit(signal ? 1 : code));
