// Local speech as the server offers it: POST /api/tts/prepare makes a clip and answers its play
// path; GET /api/tts/play/<id> serves that clip's audio once prepared, and 404 for any other id.
'use strict';

const { randomUUID } = require('crypto');

// An MP3-looking clip: an ID3 tag head and enough frame bytes to pass as real audio.
const clip = Buffer.concat([Buffer.from('ID3\u0004\u0000\u0000\u0000\u0000\u0000\u0000', 'latin1'), Buffer.alloc(2048, 0xff)]);
const playPrefix = '/api/tts/play/';

module.exports = function createSpeechRoutes(context) {
  const prepared = new Set();
  return {
    reset() {
      prepared.clear();
    },
    handle(exchange) {
      const { method } = exchange.request;
      const path = exchange.url.pathname;
      if (method === 'POST' && path === '/api/tts/prepare') {
        if (!context.serverState.authorised(exchange)) return true;
        const id = randomUUID();
        prepared.add(id);
        context.sendJSON(exchange.response, 200, { ok: true, url: `${playPrefix}${id}` });
        return true;
      }
      if (method === 'GET' && path.startsWith(playPrefix)) {
        if (!prepared.has(path.slice(playPrefix.length))) {
          context.sendJSON(exchange.response, 404, { error: 'not_found' });
        } else {
          exchange.response.writeHead(200, { 'Content-Type': 'audio/mpeg', 'Content-Length': clip.length });
          exchange.response.end(clip);
        }
        return true;
      }
      return false;
    },
  };
};
