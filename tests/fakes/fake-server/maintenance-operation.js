// The one maintenance operation the fake server may hold (the drain lease), kept in the state file
// so that it outlives the process, as a real server carries a committed operation across a restart.
//
// context.maintenance (made here, read by maintenance-routes.js and drain-routes.js):
//   current()            the committed operation, or null: { leaseId, sent (the drain body as the
//                        helper sent it), committedBy and holder (identities), adopted,
//                        expiresAtMs? }. A same-boot operation past its expiry is dropped on read;
//                        one found in the state file by a later boot is dropped at start (a
//                        same-boot operation never crosses a boot)
//   commit(body)         stores a new operation from the drain body, saves the state file, returns
//                        its lease id
//   adopt() / release()  moves the operation to this boot / forgets it; both save the state file
//                        (commit, adopt and release throw when it cannot be written, as on a folder
//                        that refuses writes, and then change nothing)
//   credentialMatches(headers)   { leaseMatches, operationMatches, nonceMatches } of the
//                        X-KIV-Maintenance-Lease, -Operation and -Nonce headers against the committed
//                        operation (the nonce by its SHA-256, as the server never holds it in clear)
//   carriedAcrossBoot()  true when the operation was committed by an earlier process of this fake
//   currentIdentity()    this boot's { serverInstanceId, bootId, generationId }
//   reset()              forgets the operation (POST /__fake/reset, through drain-routes.js)
//
// State file: JSON { "operation": <stored operation> | null }, written whole through a rename. No
// state file (the tests' usual fake) keeps the operation in memory for the life of the process.
'use strict';

const { createHash, randomUUID } = require('crypto');
const fs = require('fs');

const sha256 = (text) => createHash('sha256').update(text, 'utf8').digest('hex');

function readStateFile(stateFile) {
  if (!stateFile) return null;
  try {
    const state = JSON.parse(fs.readFileSync(stateFile, 'utf8'));
    const operation = state && state.operation;
    return operation && typeof operation === 'object' && operation.sent ? operation : null;
  } catch {
    // No file yet, or one cut short: nothing is committed.
    return null;
  }
}

function writeStateFile(stateFile, operation) {
  if (!stateFile) return;
  const temporary = `${stateFile}.${process.pid}.tmp`;
  fs.writeFileSync(temporary, `${JSON.stringify({ operation }, null, 2)}\n`, { mode: 0o600 });
  fs.renameSync(temporary, stateFile);
}

module.exports = function createMaintenanceOperation(context, stateFile) {
  const { identity } = context.serverState;
  let operation = readStateFile(stateFile);
  // Read once at start: a same-boot operation ends with the process that committed it.
  if (operation && operation.sent.scope === 'same_boot') {
    operation = null;
    writeStateFile(stateFile, null);
  }

  const currentIdentity = () => ({
    serverInstanceId: identity.serverInstanceId,
    bootId: identity.bootId,
    generationId: identity.generationId,
  });
  // The state file first: an operation the server could not record is not taken up.
  const save = (next) => {
    writeStateFile(stateFile, next);
    operation = next;
  };

  const maintenance = {
    current() {
      if (operation && operation.expiresAtMs !== undefined && Date.now() >= operation.expiresAtMs) save(null);
      return operation;
    },
    // Stores the drain body as committed by this boot; returns the new lease id.
    commit(sent) {
      const leaseId = `lease-${randomUUID()}`;
      const committed = { leaseId, sent, committedBy: currentIdentity(), holder: currentIdentity(), adopted: false };
      if (Number.isInteger(sent.ttlMs)) committed.expiresAtMs = Date.now() + sent.ttlMs;
      save(committed);
      return leaseId;
    },
    currentIdentity,
    adopt() {
      save({ ...operation, holder: currentIdentity(), adopted: true });
    },
    release() {
      save(null);
    },
    carriedAcrossBoot() {
      return operation !== null && operation.committedBy.bootId !== identity.bootId;
    },
    credentialMatches(headers) {
      const committed = maintenance.current();
      const nonce = headers['x-kiv-maintenance-nonce'];
      return {
        leaseMatches: committed !== null && headers['x-kiv-maintenance-lease'] === committed.leaseId,
        operationMatches: committed !== null && headers['x-kiv-maintenance-operation'] === committed.sent.operationId,
        nonceMatches: committed !== null && typeof nonce === 'string' && sha256(nonce) === committed.sent.nonceSha256,
      };
    },
    sha256,
    reset() {
      save(null);
    },
  };
  context.maintenance = maintenance;
  return maintenance;
};
