#pragma once
// Every way a helper run can fail, each with the sentence the app shows for it.

#include <QString>

class HelperClientError {
public:
    enum class Kind {
        invalidResponse,        // standard output was not one reply object
        commandFailed,          // the helper refused or failed: its own message
        helperMissing,          // no executable helper copy was found
        timedOut,               // the caller's time limit passed
        outputLimitExceeded,    // the reply was larger than the client accepts
        progressLimitExceeded,  // too much progress output, or one endless progress line
        streamDidNotClose,      // the helper exited but something kept its output open
        cancelled,              // the caller cancelled the run
        launchFailed,           // the system could not start the helper executable
        systemCallFailed,       // polling or reading the helper's output failed
    };

    static HelperClientError invalidResponse(QString replyExcerpt);
    static HelperClientError commandFailed(QString helperMessage);
    static HelperClientError helperMissing();
    static HelperClientError timedOut();
    static HelperClientError outputLimitExceeded();
    static HelperClientError progressLimitExceeded();
    static HelperClientError streamDidNotClose();
    static HelperClientError cancelled();
    static HelperClientError launchFailed(QString executable, int errorNumber);
    static HelperClientError systemCallFailed(QString call, int errorNumber);

    Kind kind() const { return kind_; }
    // The reply excerpt, the helper's message, the executable or the failing call.
    const QString& payload() const { return payload_; }
    int errorNumber() const { return errorNumber_; }

    // The text shown to the user; for commandFailed the helper's own sentence in the user's words
    // (failure_words), while payload() keeps what the helper said for the callers that decide on it.
    QString errorDescription() const;

    bool operator==(const HelperClientError&) const = default;

private:
    HelperClientError(Kind kind, QString payload = {}, int errorNumber = 0)
        : kind_(kind), payload_(std::move(payload)), errorNumber_(errorNumber) {}

    Kind kind_;
    QString payload_;
    int errorNumber_;
};
