// GET /api/maintenance/status: a managed server at the lease contract version, with the fake's
// identity, its work counters and its maintenance operation; the test's status settings are laid
// over it last.
//
//   token       required once a test set one (see server-state.js)
//   lifecycle   { state: "accepting" | "draining", activeTotal, activeByKind } and, while an
//               operation is committed:
//     operation     the drain body as the helper sent it (its serverInstanceId, bootId and
//                   generationId are the source server's), with sourceBootId, sourceGenerationId,
//                   leaseId, adopted, and carriedAcrossBoot (true when an earlier process of this
//                   fake committed it and this one read it from the state file)
//     restartProof  only when the request carries an X-KIV-Maintenance-* header: leaseMatches,
//                   operationMatches, nonceMatches (SHA-256 of the nonce header equals the committed
//                   nonceSha256), sourceIdentityMatches (the committed source is the server that
//                   committed it), this boot's serverInstanceId, bootId and generationId, and valid
//                   (all four match, draining, no active work)
//   safeToRestart  true while no work runs
'use strict';

const maintenanceHeaders = ['x-kiv-maintenance-lease', 'x-kiv-maintenance-operation', 'x-kiv-maintenance-nonce'];

function activeTotal(activeByKind) {
  return Object.values(activeByKind).reduce((total, count) => total + (Number.isInteger(count) && count > 0 ? count : 0), 0);
}

function publicOperation(maintenance, committed) {
  return {
    ...committed.sent,
    sourceBootId: committed.sent.bootId,
    sourceGenerationId: committed.sent.generationId,
    leaseId: committed.leaseId,
    adopted: committed.adopted,
    carriedAcrossBoot: maintenance.carriedAcrossBoot(),
  };
}

function restartProof(maintenance, committed, headers, active) {
  const identity = maintenance.currentIdentity();
  const matches = maintenance.credentialMatches(headers);
  const sourceIdentityMatches =
    committed.sent.bootId === committed.committedBy.bootId && committed.sent.generationId === committed.committedBy.generationId;
  const valid = matches.leaseMatches && matches.operationMatches && matches.nonceMatches && sourceIdentityMatches && active === 0;
  return { valid, ...matches, sourceIdentityMatches, ...identity };
}

function lifecycle(context, headers) {
  const { activeByKind } = context.serverState.settings();
  const active = activeTotal(activeByKind);
  const committed = context.maintenance.current();
  const result = { state: committed ? 'draining' : 'accepting', activeTotal: active, activeByKind };
  if (committed) {
    result.operation = publicOperation(context.maintenance, committed);
    if (maintenanceHeaders.some((name) => headers[name] !== undefined)) {
      result.restartProof = restartProof(context.maintenance, committed, headers, active);
    }
  }
  return result;
}

function statusPayload(context, headers) {
  const state = context.serverState;
  const life = lifecycle(context, headers);
  const payload = {
    managed: true,
    contractVersion: 2,
    ...state.identity,
    safeToRestart: life.activeTotal === 0,
    shuttingDown: false,
    activeJobs: 0,
    activeTranscriptionSessions: 0,
    lifecycle: life,
    ...(context.settingsProof ? context.settingsProof.maintenanceFields() : {}),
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
      if (context.serverState.authorised(exchange)) {
        context.sendJSON(exchange.response, 200, statusPayload(context, exchange.request.headers));
      }
      return true;
    },
  };
};
