// The fake server's own account of itself (identity, version) and what a test set for its
// stateful routes, changed through POST /__fake/server and restored by a reset.
//
// POST /__fake/server takes an object with any of:
//   token      the pairing token; once set, routes that take the token refuse any other with 401
//   status     keys laid over the maintenance status payload (a null value removes the key)
//   providers  { <provider>: { status?, json?, hang? } }: the provider proof's answer per provider;
//              an unlisted provider proves its query
// Each key given replaces that setting whole; a reset restores them all.
'use strict';

const { randomUUID } = require('crypto');

function defaultSettings() {
  return { token: null, status: {}, providers: {} };
}

module.exports = function createServerState(context) {
  // Fixed for the life of the process, as a real server's identity is for one boot.
  const identity = {
    serverInstanceId: `fake-instance-${randomUUID()}`,
    bootId: randomUUID(),
    generationId: '6.30.0-0123456789ab',
    serverVersion: '6.30.0',
  };
  let settings = defaultSettings();

  function configure(exchange) {
    let changes;
    try {
      changes = JSON.parse(exchange.body.toString('utf8'));
    } catch (error) {
      context.sendJSON(exchange.response, 400, { error: `server settings are not JSON: ${error.message}` });
      return;
    }
    if (changes === null || typeof changes !== 'object' || Array.isArray(changes)) {
      context.sendJSON(exchange.response, 400, { error: 'server settings must be an object' });
      return;
    }
    const unknown = Object.keys(changes).filter((key) => !(key in settings));
    if (unknown.length > 0) {
      context.sendJSON(exchange.response, 400, { error: `unknown server settings: ${unknown.join(', ')}` });
      return;
    }
    settings = { ...settings, ...changes };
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
    },
    handle(exchange) {
      if (exchange.request.method !== 'POST' || exchange.url.pathname !== '/__fake/server') return false;
      configure(exchange);
      return true;
    },
  };
};
