// The fake server's own account of itself (identity, version) and what a test set for its
// stateful routes, changed through POST /__fake/server and restored by a reset.
//
// Identity: `serverInstanceId` and `bootId` are new for every process, as a real server's are for
// one boot; `generationId` and `serverVersion` start from KIV_SERVER_GENERATION_ID and
// KIV_SERVER_VERSION when set (as the launch agent sets them), else from fixed values.
//
// POST /__fake/server takes an object with any of:
//   token           the pairing token; once set, routes that take the token refuse any other with 401
//   status          keys laid over the maintenance status payload (a null value removes the key);
//                   a wrong top-level identity or version here leaves the restart proof honest
//   providers       { <provider>: { status?, json?, hang? } }: the provider proof's answer per
//                   provider; an unlisted provider proves its query
//   serverVersion   the version this boot reports (status payload, models list)
//   generationId    the generation this boot runs: its identity everywhere, the restart proof and
//                   the adoption check included
//   activeByKind    { <kind>: <count> }: running work that never finishes; a count above 0 keeps a
//                   drain from ever proving a safe restart (lifecycle.activeTotal is the sum)
//   drainRefusal    an HTTP status (400-599): POST /api/maintenance/drain answers it and commits nothing
//   drainReply      keys laid over a successful drain answer (a null value removes the key), e.g.
//                   { "leaseId": "" } or { "leaseId": 7 }; the operation is committed all the same
//   adoptRefused    true: a valid adoption answers 200 { "adopted": false } and changes nothing
//   releaseRefused  true: a valid release answers 200 { "released": false } and changes nothing
//   drainReplyHeld  true: a drain that commits keeps its answer until POST /__fake/drain-reply, so
//                   that a test can change the world between the server's commit and the helper's
//                   next step (drain-routes.js)
//   drainReplyLost  true: a drain that commits closes the connection instead of answering, as an
//                   answer lost on a busy machine
// Each key given replaces that setting whole; a reset restores them all. The answer is
// { ok: true, identity } with the identity after the change.
'use strict';

const { randomUUID } = require('crypto');

function defaultSettings() {
  return {
    token: null,
    status: {},
    providers: {},
    serverVersion: process.env.KIV_SERVER_VERSION || '6.30.0',
    generationId: process.env.KIV_SERVER_GENERATION_ID || '6.30.0-0123456789ab',
    activeByKind: {},
    drainRefusal: null,
    drainReply: {},
    adoptRefused: false,
    releaseRefused: false,
    drainReplyHeld: false,
    drainReplyLost: false,
  };
}

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);

// What is wrong with a change of settings, or null.
function settingsProblem(changes, settings) {
  if (!isObject(changes)) return 'server settings must be an object';
  const unknown = Object.keys(changes).filter((key) => !(key in settings));
  if (unknown.length > 0) return `unknown server settings: ${unknown.join(', ')}`;
  for (const key of ['serverVersion', 'generationId']) {
    if (key in changes && (typeof changes[key] !== 'string' || changes[key] === '')) return `${key} must be a non-empty string`;
  }
  for (const key of ['status', 'providers', 'activeByKind', 'drainReply']) {
    if (key in changes && !isObject(changes[key])) return `${key} must be an object`;
  }
  for (const key of ['adoptRefused', 'releaseRefused', 'drainReplyHeld', 'drainReplyLost']) {
    if (key in changes && typeof changes[key] !== 'boolean') return `${key} must be true or false`;
  }
  const refusal = changes.drainRefusal;
  if (refusal !== undefined && refusal !== null && !(Number.isInteger(refusal) && refusal >= 400 && refusal <= 599)) {
    return 'drainRefusal must be null or an HTTP status from 400 to 599';
  }
  return null;
}

module.exports = function createServerState(context) {
  let settings = defaultSettings();
  // Fixed for the life of the process, as a real server's identity is for one boot; the version
  // and generation follow the settings.
  const identity = {
    serverInstanceId: `fake-instance-${randomUUID()}`,
    bootId: randomUUID(),
    generationId: settings.generationId,
    serverVersion: settings.serverVersion,
  };
  const followSettings = () => {
    identity.generationId = settings.generationId;
    identity.serverVersion = settings.serverVersion;
  };

  function configure(exchange) {
    let changes;
    try {
      changes = JSON.parse(exchange.body.toString('utf8'));
    } catch (error) {
      context.sendJSON(exchange.response, 400, { error: `server settings are not JSON: ${error.message}` });
      return;
    }
    const problem = settingsProblem(changes, settings);
    if (problem) {
      context.sendJSON(exchange.response, 400, { error: problem });
      return;
    }
    settings = { ...settings, ...changes };
    followSettings();
    context.sendJSON(exchange.response, 200, { ok: true, identity });
  }

  context.serverState = {
    identity,
    settings: () => settings,
    // True when the request may go on; otherwise the 401 answer has been sent.
    authorised(exchange) {
      if (settings.token === null || exchange.request.headers['x-kiv-token'] === settings.token) return true;
      context.sendJSON(exchange.response, 401, { error: 'unauthorized' });
      return false;
    },
  };

  return {
    reset() {
      settings = defaultSettings();
      followSettings();
    },
    handle(exchange) {
      if (exchange.request.method !== 'POST' || exchange.url.pathname !== '/__fake/server') return false;
      configure(exchange);
      return true;
    },
  };
};
