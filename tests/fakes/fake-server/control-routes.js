// The fake server's own control routes: tests script answers, read what was asked, and reset.
'use strict';

module.exports = function createControlRoutes(context) {
  const scripted = () => context.routeModules.find((routes) => typeof routes.addRules === 'function');

  function addRules(exchange) {
    let rules;
    try {
      rules = JSON.parse(exchange.body.toString('utf8'));
    } catch (error) {
      context.sendJSON(exchange.response, 400, { error: `route rules are not JSON: ${error.message}` });
      return;
    }
    const problem = scripted().addRules(rules);
    if (problem) {
      context.sendJSON(exchange.response, 400, { error: problem });
    } else {
      context.sendJSON(exchange.response, 200, { ok: true });
    }
  }

  function reset(exchange) {
    context.requests.length = 0;
    for (const routes of context.routeModules) {
      if (typeof routes.reset === 'function') routes.reset();
    }
    context.sendJSON(exchange.response, 200, { ok: true });
  }

  return {
    handle(exchange) {
      const route = `${exchange.request.method} ${exchange.url.pathname}`;
      if (route === 'POST /__fake/routes') {
        addRules(exchange);
      } else if (route === 'GET /__fake/requests') {
        context.sendJSON(exchange.response, 200, context.requests);
      } else if (route === 'POST /__fake/reset') {
        reset(exchange);
      } else {
        return false;
      }
      return true;
    },
  };
};
