// GET /api/maintenance/status: a managed server at the lease contract version, accepting work,
// with the fake's identity; the test's status settings are laid over it.
'use strict';

function statusPayload(state) {
  const payload = {
    managed: true,
    contractVersion: 2,
    ...state.identity,
    safeToRestart: true,
    shuttingDown: false,
    activeJobs: 0,
    activeTranscriptionSessions: 0,
    lifecycle: { state: 'accepting' },
  };
  for (const [key, value] of Object.entries(state.settings().status)) {
    if (value === null) delete payload[key];
    else payload[key] = value;
  }
  return payload;
}

module.exports = function createMaintenanceRoutes(context) {
  return {
    handle(exchange) {
      if (exchange.request.method !== 'GET' || exchange.url.pathname !== '/api/maintenance/status') return false;
      if (context.serverState.authorised(exchange)) context.sendJSON(exchange.response, 200, statusPayload(context.serverState));
      return true;
    },
  };
};
