// A helper run's outcome; a reply's sentence in the user's words.
#include "helper_client/helper_result.h"

#include "models/failure_words.h"

HelperResult::HelperResult(HelperResponse response) {
    response.message = failure_words::acceptedReplySentence(response.message);
    outcome_ = std::move(response);
}

HelperResult::HelperResult(HelperClientError error) : outcome_(std::move(error)) {}
