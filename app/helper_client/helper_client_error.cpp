// The user-facing sentences of the helper client's errors.
#include "helper_client/helper_client_error.h"

#include <cstring>

#include "models/text/failure_words.h"

namespace {

// strerror is not thread-safe, and these errors are built on the run's worker thread.
QString systemErrorText(int errorNumber) {
    // The returned pointer is what counts: this form of strerror_r may point to a fixed text and
    // leave the buffer untouched. The QString copies the text before the buffer goes away.
    char buffer[256];
    return QString::fromLocal8Bit(strerror_r(errorNumber, buffer, sizeof buffer));
}

}  // namespace

HelperClientError HelperClientError::invalidResponse(QString replyExcerpt) {
    return {Kind::invalidResponse, std::move(replyExcerpt)};
}

// The helper's message is stored as it came; errorDescription turns it into a sentence for the
// user.
HelperClientError HelperClientError::commandFailed(QString helperMessage) {
    return {Kind::commandFailed, std::move(helperMessage)};
}

HelperClientError HelperClientError::helperMissing() {
    return {Kind::helperMissing};
}

HelperClientError HelperClientError::timedOut() {
    return {Kind::timedOut};
}

HelperClientError HelperClientError::outputLimitExceeded() {
    return {Kind::outputLimitExceeded};
}

HelperClientError HelperClientError::progressLimitExceeded() {
    return {Kind::progressLimitExceeded};
}

HelperClientError HelperClientError::streamDidNotClose() {
    return {Kind::streamDidNotClose};
}

// HelperCallState::deliverResult puts this in place of whatever result a cancelled call produced.
HelperClientError HelperClientError::cancelled() {
    return {Kind::cancelled};
}

HelperClientError HelperClientError::launchFailed(QString executable, int errorNumber) {
    return {Kind::launchFailed, std::move(executable), errorNumber};
}

// The first argument names the failing function, not a path. When no thread can be started,
// HelperClient::run passes pthread_create and the error code.
HelperClientError HelperClientError::systemCallFailed(QString call, int errorNumber) {
    return {Kind::systemCallFailed, std::move(call), errorNumber};
}

// The payload's meaning depends on the kind: a reply excerpt, a helper message, an executable path
// or a function name. The error number is read only for the last two.
QString HelperClientError::errorDescription() const {
    switch (kind_) {
    case Kind::invalidResponse:
        return QStringLiteral("The helper returned an invalid response: ") + payload_;
    case Kind::commandFailed:
        return failure_words::userSentence(payload_);
    case Kind::helperMissing:
        return QStringLiteral("Kiv Control helper is missing from the app bundle.");
    case Kind::timedOut:
        return QStringLiteral("The Kiv operation took too long.");
    case Kind::outputLimitExceeded:
        return QStringLiteral("The helper response exceeded the supported size. Narrow the request and retry.");
    case Kind::progressLimitExceeded:
        return QStringLiteral("The helper progress output exceeded the supported size.");
    case Kind::streamDidNotClose:
        return QStringLiteral("The helper finished without closing its output streams.");
    case Kind::cancelled:
        return QStringLiteral("The Kiv operation was cancelled.");
    case Kind::launchFailed:
        // Both values go into a single arg call, which fills the places in one pass. With two
        // chained calls, a path containing %2 would be taken for a placeholder.
        return QStringLiteral("Kiv Control could not start its helper at %1 (%2). Reinstall Kiv Control and retry.")
            .arg(payload_, systemErrorText(errorNumber_));
    case Kind::systemCallFailed:
        // With pthread_create and EAGAIN the brackets read: pthread_create: Resource temporarily
        // unavailable.
        return QStringLiteral("Kiv Control lost contact with its helper (%1: %2). Retry the operation.")
            .arg(payload_, systemErrorText(errorNumber_));
    }
    // Every case above returns, so this is reached only by a value outside the listed kinds.
    // Without a default branch, the compiler can warn when a new kind has no sentence.
    return {};
}
