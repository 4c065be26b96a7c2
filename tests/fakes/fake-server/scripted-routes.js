// Answers that tests script through POST /__fake/routes: any status, headers and body, and the
// awkward ones a real server produces now and then (slow, hung, streamed, cut short).
//
// A rule: { method?, path, status?, headers?, json? | body? | bodyBase64? | chunks?, delayMs?,
//           hang?, holdOpen?, contentLength?, destroyAfterHead?, dropConnection?, times? }
//   method            matches any method when left out
//   path              matched against the path alone, or against path and query when it has "?";
//                     one ending in "*" matches every path that begins with what precedes it
//   json              any JSON value, sent with Content-Type application/json unless headers say
//   body/bodyBase64   the body as text or as base64 bytes
//   chunks            [{ text? | base64?, delayMs? }], written one after another without a
//                     Content-Length (chunked), each after its delay
//   delayMs           a wait before the head is sent
//   hang              accept the request and never answer
//   holdOpen          after the body (the last of its chunks), keep the connection open and send
//                     nothing more: a stream gone silent
//   contentLength     the Content-Length to announce; when more than is sent, the connection is
//                     closed after the body, as a server that dies mid-answer
//   destroyAfterHead  close the connection right after the head, which announces a chunked body
//                     (or contentLength) that never comes
//   dropConnection    close the connection without sending anything: a server that died while
//                     handling the request, after it may already have acted on it
//   times             answer only this many matching requests, then step aside for older rules:
//                     a run of answers (loading, then ready) is scripted as rules with times
// Rules are tried newest first, so a later script overrides an earlier one for the same route.
//
// A session event stream is a rule on its route with `chunks` of base64 bytes, so that a chunk can
// end inside a character: the stream closes after its last chunk, goes silent with `holdOpen`, or
// is refused with a `status` such as 404.
'use strict';

const knownFields = new Set([
  'method', 'path', 'status', 'headers', 'json', 'body', 'bodyBase64', 'chunks', 'delayMs', 'hang',
  'holdOpen', 'contentLength', 'destroyAfterHead', 'dropConnection', 'times',
]);

function ruleProblem(rule) {
  if (rule === null || typeof rule !== 'object' || Array.isArray(rule)) return 'a route rule must be an object';
  const unknown = Object.keys(rule).filter((field) => !knownFields.has(field));
  if (unknown.length > 0) return `unknown route rule fields: ${unknown.join(', ')}`;
  if (typeof rule.path !== 'string' || !rule.path.startsWith('/')) return 'a route rule needs a path starting with "/"';
  const bodies = ['json', 'body', 'bodyBase64', 'chunks'].filter((field) => rule[field] !== undefined);
  if (bodies.length > 1) return `a route rule takes one of json, body, bodyBase64, chunks; got ${bodies.join(', ')}`;
  if (rule.chunks !== undefined && !Array.isArray(rule.chunks)) return 'chunks must be a list';
  if (rule.times !== undefined && !(Number.isInteger(rule.times) && rule.times > 0)) return 'times must be a positive integer';
  return null;
}

function sleep(milliseconds) {
  return new Promise((resolve) => setTimeout(resolve, milliseconds));
}

function bodyParts(rule) {
  if (rule.json !== undefined) return [{ bytes: Buffer.from(JSON.stringify(rule.json)) }];
  if (rule.body !== undefined) return [{ bytes: Buffer.from(String(rule.body)) }];
  if (rule.bodyBase64 !== undefined) return [{ bytes: Buffer.from(rule.bodyBase64, 'base64') }];
  if (rule.chunks !== undefined) {
    return rule.chunks.map((chunk) => ({
      bytes: chunk.base64 !== undefined ? Buffer.from(chunk.base64, 'base64') : Buffer.from(String(chunk.text ?? '')),
      delayMs: chunk.delayMs,
    }));
  }
  return [];
}

function hasHeader(headers, name) {
  return Object.keys(headers).some((key) => key.toLowerCase() === name);
}

function responseHeaders(rule, parts) {
  const status = rule.status ?? 200;
  const headers = { ...(rule.headers ?? {}) };
  if (rule.json !== undefined && !hasHeader(headers, 'content-type')) headers['Content-Type'] = 'application/json';
  if (rule.contentLength !== undefined) {
    headers['Content-Length'] = rule.contentLength;
  } else if (rule.chunks === undefined && !rule.destroyAfterHead && status !== 204 && status !== 304) {
    headers['Content-Length'] = parts.reduce((total, part) => total + part.bytes.length, 0);
  }
  return headers;
}

function connectionGone(response) {
  return response.destroyed || !response.socket || response.socket.destroyed;
}

function write(response, bytes) {
  return new Promise((resolve) => response.write(bytes, resolve));
}

// Ends the connection without finishing the answer; what was written still reaches the client.
function closeConnection(response) {
  if (response.socket) response.socket.end();
}

async function answer(rule, response) {
  if (rule.delayMs) await sleep(rule.delayMs);
  if (rule.hang || connectionGone(response)) return;
  if (rule.dropConnection) {
    response.socket.destroy();
    return;
  }
  const parts = bodyParts(rule);
  response.writeHead(rule.status ?? 200, responseHeaders(rule, parts));
  if (rule.destroyAfterHead) {
    response.flushHeaders();
    closeConnection(response);
    return;
  }
  let sent = 0;
  for (const part of parts) {
    if (part.delayMs) await sleep(part.delayMs);
    if (connectionGone(response)) return;
    await write(response, part.bytes);
    sent += part.bytes.length;
  }
  if (rule.holdOpen) return;
  if (rule.contentLength !== undefined && sent < rule.contentLength) {
    closeConnection(response);
  } else {
    response.end();
  }
}

function matches(rule, request, url) {
  if (rule.method !== undefined && rule.method.toUpperCase() !== request.method) return false;
  if (rule.path.endsWith('*')) return url.pathname.startsWith(rule.path.slice(0, -1));
  return rule.path === (rule.path.includes('?') ? request.url : url.pathname);
}

module.exports = function createScriptedRoutes() {
  let rules = [];
  return {
    // Returns what is wrong with the rules, or null once they are added.
    addRules(newRules) {
      if (!Array.isArray(newRules)) return 'route rules must be a JSON list';
      for (const rule of newRules) {
        const problem = ruleProblem(rule);
        if (problem) return problem;
      }
      // Copies, so that counting down a rule's uses never touches what the caller sent.
      rules = newRules.map((rule) => ({ ...rule })).reverse().concat(rules);
      return null;
    },
    reset() {
      rules = [];
    },
    handle(exchange) {
      const rule = rules.find((candidate) => matches(candidate, exchange.request, exchange.url));
      if (!rule) return false;
      if (rule.times !== undefined) {
        rule.times -= 1;
        if (rule.times === 0) rules = rules.filter((candidate) => candidate !== rule);
      }
      answer(rule, exchange.response);
      return true;
    },
  };
};
