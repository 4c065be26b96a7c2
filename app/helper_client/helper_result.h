#pragma once
// The outcome of one helper run: the accepted reply, or the error that ended the run. Every reply
// the app receives, from the helper or from a stand-in, becomes one of these, so this is where an
// accepted reply's sentence becomes the user's (failure_words), and so do the texts its details
// carry in the server's words (every "error" and "message" inside them, at any depth); a
// refusal's becomes the user's in its error's description. No surface reads the raw text.

#include <variant>

#include "helper_client/helper_client_error.h"
#include "models/json/helper_response.h"

class HelperResult {
public:
    HelperResult(HelperResponse response);
    HelperResult(HelperClientError error);

    // A reply is accepted only when the helper exited with status 0 and said "ok" true.
    bool succeeded() const { return std::holds_alternative<HelperResponse>(outcome_); }
    bool wasCancelled() const { return !succeeded() && error().kind() == HelperClientError::Kind::cancelled; }

    // Valid only when succeeded().
    const HelperResponse& response() const { return std::get<HelperResponse>(outcome_); }
    // Valid only when !succeeded().
    const HelperClientError& error() const { return std::get<HelperClientError>(outcome_); }

private:
    std::variant<HelperResponse, HelperClientError> outcome_;
};
