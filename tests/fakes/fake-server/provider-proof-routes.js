// POST /api/diagnostics/provider-proof: one real provider query as the server would run it. The
// answer depends on the provider named in the body, which a scripted rule cannot tell apart. A
// successful answer carries the SHA-256 of the maintenance nonce the request came with, so tests
// can see which operation's credential reached the server.
'use strict';

const { createHash } = require('crypto');

function requestedProvider(body) {
  try {
    const parsed = JSON.parse(body.toString('utf8'));
    return parsed && typeof parsed.provider === 'string' ? parsed.provider : null;
  } catch {
    return null;
  }
}

module.exports = function createProviderProofRoutes(context) {
  return {
    handle(exchange) {
      if (exchange.request.method !== 'POST' || exchange.url.pathname !== '/api/diagnostics/provider-proof') return false;
      if (!context.serverState.authorised(exchange)) return true;
      const provider = requestedProvider(exchange.body);
      if (provider === null) {
        context.sendJSON(exchange.response, 400, { error: 'provider is required', code: 'provider_failed' });
        return true;
      }
      const answer = context.serverState.settings().providers[provider] ?? {
        json: { ok: true, provider, durationMs: 1500 },
      };
      if (answer.hang) return true;
      let json = answer.json ?? {};
      const nonce = exchange.request.headers['x-kiv-maintenance-nonce'];
      if (nonce !== undefined && json !== null && typeof json === 'object' && !Array.isArray(json)) {
        json = { ...json, nonceSha256: createHash('sha256').update(nonce).digest('hex') };
      }
      context.sendJSON(exchange.response, answer.status ?? 200, json);
      return true;
    },
  };
};
