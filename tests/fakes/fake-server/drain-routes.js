// The drain lease routes: commit a maintenance operation (admissions close), have a successor adopt
// it, release it (admissions open). Each takes the pairing token (401 once a test set one) and a
// JSON object body (400 otherwise). Refusals answer { error: <code> } plus adopted/released false.
//
// POST /api/maintenance/drain  body: authorizedSuccessorGenerations, bootId, generationId,
//     serverInstanceId, nonceSha256, operationId, operationKind, postcondition, scope, ttlMs (same
//     boot only). 200 { ok, leaseId, lease: { id, operationId, state } } with the drainReply
//     setting laid over it. Refused: drainRefusal set (that status, "drain_refused"); a missing or
//     mistyped key (400 "invalid_operation"); scope/postcondition not a known pair, a cross-boot
//     operation without successor generations, or a same-boot one without ttlMs (400
//     "invalid_operation"); an identity other than this boot's (409 "identity_mismatch"); an
//     operation already committed (409 "operation_committed").
// POST /api/maintenance/drain/adopt  headers X-KIV-Maintenance-Lease/-Operation/-Nonce; body:
//     serverInstanceId, bootId, generationId, operationId, nonce. 200 { ok, adopted: true }, the
//     operation then held by this boot. Refused: nothing committed (409 "no_operation"); a header or
//     body credential that does not match (403 "credential_mismatch"); a body identity other than
//     this boot's (409 "identity_mismatch"); a same-boot operation, or a cross-boot one on the boot
//     that committed it (409 "not_a_successor"); this generation not authorized (403
//     "generation_not_authorized"); adoptRefused set (200 { adopted: false }).
// POST /api/maintenance/drain/release  the same headers; body: serverInstanceId, bootId,
//     generationId (the holder's), operationId, nonce. 200 { ok, released: true }, admissions open.
//     Refused: nothing committed (409 "no_operation"); credential mismatch (403); a cross-boot
//     operation no successor adopted yet (409 "successor_not_adopted"); a body identity other than
//     the holder's, or a holder other than this boot (409 "identity_mismatch"); releaseRefused set
//     (200 { released: false }).
// A commit, adoption or release whose state file cannot be written answers 503 "state_not_saved"
// and changes nothing. With drainReplyHeld set, a committed drain's answer waits for
// POST /__fake/drain-reply, which sends every answer held and answers { ok, answered }; with
// drainReplyLost set, its connection is closed unanswered.
'use strict';

const isObject = (value) => value !== null && typeof value === 'object' && !Array.isArray(value);
const isText = (value) => typeof value === 'string' && value !== '';
const identityKeys = ['serverInstanceId', 'bootId', 'generationId'];
const scopes = { cross_boot: 'authorized_successor_adopted', same_boot: 'same_boot_idle' };

function parsedBody(exchange) {
  try {
    const body = JSON.parse(exchange.body.toString('utf8'));
    return isObject(body) ? body : null;
  } catch {
    return null;
  }
}

const sameIdentity = (body, identity) => identityKeys.every((key) => body[key] === identity[key]);

function drainProblem(body) {
  const textKeys = [...identityKeys, 'nonceSha256', 'operationId', 'operationKind', 'postcondition', 'scope'];
  if (!textKeys.every((key) => isText(body[key]))) return 'invalid_operation';
  const successors = body.authorizedSuccessorGenerations;
  if (!Array.isArray(successors) || !successors.every(isText)) return 'invalid_operation';
  if (scopes[body.scope] !== body.postcondition) return 'invalid_operation';
  if (body.scope === 'cross_boot' && (successors.length === 0 || body.ttlMs !== undefined)) return 'invalid_operation';
  if (body.scope === 'same_boot' && !(Number.isInteger(body.ttlMs) && body.ttlMs > 0)) return 'invalid_operation';
  return null;
}

module.exports = function createDrainRoutes(context) {
  const { sendJSON } = context;
  const heldDrainAnswers = [];

  function applyOverlay(reply, overlay) {
    for (const [key, value] of Object.entries(overlay)) {
      if (value === null) delete reply[key];
      else reply[key] = value;
    }
    return reply;
  }

  function drain(exchange, body) {
    const settings = context.serverState.settings();
    if (settings.drainRefusal !== null) return sendJSON(exchange.response, settings.drainRefusal, { error: 'drain_refused' });
    const problem = drainProblem(body);
    if (problem) return sendJSON(exchange.response, 400, { error: problem });
    if (!sameIdentity(body, context.maintenance.currentIdentity())) return sendJSON(exchange.response, 409, { error: 'identity_mismatch' });
    if (context.maintenance.current()) return sendJSON(exchange.response, 409, { error: 'operation_committed' });
    const leaseId = recorded(exchange, 'leaseId', () => context.maintenance.commit(body));
    if (leaseId === undefined) return undefined;
    const reply = { ok: true, leaseId, lease: { id: leaseId, operationId: body.operationId, state: 'draining' } };
    const answer = () => sendJSON(exchange.response, 200, applyOverlay(reply, settings.drainReply));
    if (settings.drainReplyLost) exchange.response.socket.destroy();
    else if (settings.drainReplyHeld) heldDrainAnswers.push(answer);
    else answer();
    return undefined;
  }

  // What `change` returns, once the state file took it; undefined after answering 503 when the
  // state file could not be written (the server then holds what it held before).
  function recorded(exchange, answerKey, change) {
    try {
      return change() ?? true;
    } catch {
      sendJSON(exchange.response, 503, { [answerKey]: false, error: 'state_not_saved' });
      return undefined;
    }
  }

  // The refusal code when the headers and the body do not carry the committed operation's
  // credential, else null.
  function credentialProblem(exchange, body, committed) {
    const matches = context.maintenance.credentialMatches(exchange.request.headers);
    const bodyMatches =
      body.operationId === committed.sent.operationId &&
      typeof body.nonce === 'string' &&
      context.maintenance.sha256(body.nonce) === committed.sent.nonceSha256;
    return matches.leaseMatches && matches.operationMatches && matches.nonceMatches && bodyMatches ? null : 'credential_mismatch';
  }

  function adopt(exchange, body, committed) {
    const refuse = (status, error) => sendJSON(exchange.response, status, { adopted: false, error });
    if (credentialProblem(exchange, body, committed)) return refuse(403, 'credential_mismatch');
    const identity = context.maintenance.currentIdentity();
    if (!sameIdentity(body, identity)) return refuse(409, 'identity_mismatch');
    if (committed.sent.scope !== 'cross_boot' || !context.maintenance.carriedAcrossBoot()) return refuse(409, 'not_a_successor');
    if (!committed.sent.authorizedSuccessorGenerations.includes(identity.generationId)) return refuse(403, 'generation_not_authorized');
    if (context.serverState.settings().adoptRefused) return sendJSON(exchange.response, 200, { ok: true, adopted: false });
    if (recorded(exchange, 'adopted', () => context.maintenance.adopt()) === undefined) return undefined;
    return sendJSON(exchange.response, 200, { ok: true, adopted: true });
  }

  function release(exchange, body, committed) {
    const refuse = (status, error) => sendJSON(exchange.response, status, { released: false, error });
    if (credentialProblem(exchange, body, committed)) return refuse(403, 'credential_mismatch');
    const identity = context.maintenance.currentIdentity();
    if (committed.sent.scope === 'cross_boot' && !committed.adopted) return refuse(409, 'successor_not_adopted');
    if (!sameIdentity(body, committed.holder) || !sameIdentity(body, identity)) return refuse(409, 'identity_mismatch');
    if (context.serverState.settings().releaseRefused) return sendJSON(exchange.response, 200, { ok: true, released: false });
    if (recorded(exchange, 'released', () => context.maintenance.release()) === undefined) return undefined;
    return sendJSON(exchange.response, 200, { ok: true, released: true });
  }

  const routes = {
    '/api/maintenance/drain': (exchange, body) => drain(exchange, body),
    '/api/maintenance/drain/adopt': (exchange, body) => withCommitted(exchange, body, adopt, 'adopted'),
    '/api/maintenance/drain/release': (exchange, body) => withCommitted(exchange, body, release, 'released'),
  };

  function withCommitted(exchange, body, handler, answerKey) {
    const committed = context.maintenance.current();
    if (!committed) return sendJSON(exchange.response, 409, { [answerKey]: false, error: 'no_operation' });
    return handler(exchange, body, committed);
  }

  return {
    reset() {
      context.maintenance.reset();
    },
    handle(exchange) {
      if (exchange.request.method === 'POST' && exchange.url.pathname === '/__fake/drain-reply') {
        const held = heldDrainAnswers.splice(0);
        for (const answer of held) answer();
        sendJSON(exchange.response, 200, { ok: true, answered: held.length });
        return true;
      }
      const route = routes[exchange.url.pathname];
      if (exchange.request.method !== 'POST' || !route) return false;
      if (!context.serverState.authorised(exchange)) return true;
      const body = parsedBody(exchange);
      if (!body) sendJSON(exchange.response, 400, { error: 'body must be a JSON object' });
      else route(exchange, body);
      return true;
    },
  };
};
