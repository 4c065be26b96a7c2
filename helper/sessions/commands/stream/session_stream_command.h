#pragma once
// "session-stream": follows one coding session live. Each event of the server's stream goes to
// standard error as one JSON line while the stream lasts; the reply line says why it ended.

#include <optional>
#include <string>

#include "frame/command_arguments.h"

class KivControlHelper;

struct SessionStreamOptions {
    std::string provider;
    std::string sessionId;
    // The id of the last event already seen, when it has the shape of the server's event ids.
    std::optional<std::string> after;
    bool seedTurn = false;
    double maxSeconds = 0;
};

// The longest life a stream may be given: longer values are cut to it, so that every timer of the
// transfer stays within range.
inline constexpr double kSessionStreamLongestMaxSeconds = 30 * 24 * 3600;

// The command line, checked in this order: "--session is required", "Unknown provider",
// "Invalid session id" (each a HelperError). --after and --seed values of another shape are
// ignored.
SessionStreamOptions sessionStreamOptions(const CommandArguments& args);
// A --max-seconds text as the stream's life: a positive finite decimal number, at most
// kSessionStreamLongestMaxSeconds; anything else (missing, not a number, NaN, an infinity, zero or
// less) gives the default of 21600 seconds.
double sessionStreamMaxSeconds(const std::optional<std::string>& text);
// "/api/agent-sessions/<provider>/<session>/stream", with "?after=…" and "seed=turn" joined by "&"
// when given.
std::string sessionStreamPath(const SessionStreamOptions& options);

void emitSessionStream(const KivControlHelper& helper, const CommandArguments& args);
