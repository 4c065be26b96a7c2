// Packs a package folder into the gzip-compressed tar that npm publishes (every file under
// "package/"), with the version of the caller's choosing written into its package.json. The
// bytes are the same on every run, so a tarball's integrity string is stable.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const blockSize = 512;
// 2000-01-01T00:00:00Z: a fixed modification time keeps the bytes reproducible.
const fixedModificationTime = 946684800;

function filesIn(folder, relative = '') {
  const names = fs.readdirSync(path.join(folder, relative)).sort();
  return names.flatMap((name) => {
    const item = path.join(relative, name);
    return fs.statSync(path.join(folder, item)).isDirectory() ? filesIn(folder, item) : [item];
  });
}

function writeField(header, offset, length, text) {
  header.write(text, offset, Math.min(Buffer.byteLength(text), length), 'utf8');
}

function octal(value, width) {
  return value.toString(8).padStart(width - 1, '0');
}

// A ustar header for a regular file.
function fileHeader(name, size, mode) {
  if (Buffer.byteLength(name) > 100) throw new Error(`tar name too long: ${name}`);
  const header = Buffer.alloc(blockSize);
  writeField(header, 0, 100, name);
  writeField(header, 100, 8, octal(mode, 8));
  writeField(header, 108, 8, octal(0, 8));
  writeField(header, 116, 8, octal(0, 8));
  writeField(header, 124, 12, octal(size, 12));
  writeField(header, 136, 12, octal(fixedModificationTime, 12));
  header.fill(' ', 148, 156);
  header[156] = '0'.charCodeAt(0);
  writeField(header, 257, 6, 'ustar\0');
  writeField(header, 263, 2, '00');
  let checksum = 0;
  for (const byte of header) checksum += byte;
  writeField(header, 148, 8, `${octal(checksum, 7)}\0`);
  return header;
}

function padding(size) {
  return Buffer.alloc((blockSize - (size % blockSize)) % blockSize);
}

// The tarball of `folder` as version `version`.
function packageTarball(folder, version) {
  const parts = [];
  for (const file of filesIn(folder)) {
    let content = fs.readFileSync(path.join(folder, file));
    if (file === 'package.json') {
      const manifest = JSON.parse(content.toString('utf8'));
      manifest.version = version;
      content = Buffer.from(`${JSON.stringify(manifest, null, 2)}\n`);
    }
    const executable = (fs.statSync(path.join(folder, file)).mode & 0o111) !== 0;
    parts.push(fileHeader(`package/${file.split(path.sep).join('/')}`, content.length, executable ? 0o755 : 0o644));
    parts.push(content, padding(content.length));
  }
  parts.push(Buffer.alloc(2 * blockSize));
  return zlib.gzipSync(Buffer.concat(parts), { level: 9 });
}

// The manifest fields a packument repeats for each version.
function packageManifest(folder, version) {
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'package.json'), 'utf8'));
  return { ...manifest, version };
}

module.exports = { packageTarball, packageManifest };
