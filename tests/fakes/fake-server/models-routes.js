// GET /api/models: the models the server offers, with this boot's serverInstanceId, which in-place
// adoption and the stranded-upload clean-up read as the server's identity. Answered with or
// without the token, as adoption asks without one.
'use strict';

const models = [
  { id: 'claude', provider: 'claude' },
  { id: 'codex', provider: 'codex' },
];

module.exports = function createModelsRoutes(context) {
  return {
    handle(exchange) {
      if (exchange.request.method !== 'GET' || exchange.url.pathname !== '/api/models') return false;
      const { identity } = context.serverState;
      context.sendJSON(exchange.response, 200, {
        object: 'list',
        serverInstanceId: identity.serverInstanceId,
        serverVersion: identity.serverVersion,
        data: models,
      });
      return true;
    },
  };
};
