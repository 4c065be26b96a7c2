#pragma once
// Whether an adopted server is healthy: its /api/health answer, asked without the pairing token
// and judged like a managed server's, with the AI providers installed on this Mac expected.

#include <optional>
#include <string>

class KivControlHelper;

// How long one health question to an adopted server waits for its answer.
inline constexpr int kInPlaceHealthRequestSeconds = 12;

// The first server version that proves a restart transactionally, so that its proof is asked for.
inline constexpr const char* kTransactionalProofMinimumVersion = "6.15.2";

// How long an adopted server that was just (re)started is given to answer healthy.
inline constexpr double kInPlaceHealthTimeoutSeconds = 60;

// Nothing when the server answers healthy within `requestTimeoutSeconds`; else the judgement's
// reason in lower case (no answer included).
std::optional<std::string> inPlaceHealthFailure(const KivControlHelper& helper, int requestTimeoutSeconds);

// Asks every half second (6-second requests) until the server is healthy: true then, false once
// `timeoutSeconds` of the helper's clock have passed.
bool waitForInPlaceHealth(const KivControlHelper& helper, double timeoutSeconds);
