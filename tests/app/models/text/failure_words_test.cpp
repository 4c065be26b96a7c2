// The server's raw answers, passed on by the helper, as sentences the user reads; every other
// failure text as given.
#include <gtest/gtest.h>

#include "models/text/failure_words.h"
#include "support-app/printers.h"

namespace {

TEST(FailureWords, rawAnswersBecomeWhatHappenedAndWhatToDo) {
    const QString update =
        "This Kiv server does not offer this yet. Update the Kiv server from the Kiv Control panel, then try again.";
    const QString noRecord = "The Kiv server has no record of this. Refresh, then try again.";
    struct Case {
        QString failure;
        QString told;
    };
    const Case cases[] = {
        {"Request failed (404).", update},
        {"Request failed (404)", update},
        {"Request failed (500)", "The Kiv server could not answer (HTTP 500). Open Logs from the Kiv Control panel, then try again."},
        {"not_found", noRecord},
        {"meeting_not_found", noRecord},
        {"advise_mode", "The Kiv server refused this (advise mode). Open Logs from the Kiv Control panel, then try again."},
        // A route an older server lacks: the version it needs, never the route, and nothing of a
        // topic the sentence was not written for (the review queue is not "recent learning").
        {"Update the managed server to 6.44.0 or newer for this (/api/tasks/task_3 is not there).",
         "This needs Kiv server 6.44.0 or newer. Update the Kiv server from the Kiv Control panel, then try again."},
        {"Update the managed server to 6.44.5 or newer to see recent learning and knowledge.",
         "This needs Kiv server 6.44.5 or newer. Update the Kiv server from the Kiv Control panel, then try again."},
        {"Update the managed server to 6.44.6 or newer to see recent learning and knowledge.",
         "This needs Kiv server 6.44.6 or newer. Update the Kiv server from the Kiv Control panel, then try again."},
        {"Update the managed server to 6.43.0 or newer to use the Morning brief.",
         "Update the managed server to 6.43.0 or newer to use the Morning brief."},
        {"KIV_SCRIPTS_DIR is not set on the server. Meeting sync cannot run.",
         "The Kiv server has no meeting scripts folder set, so meeting sync cannot run. Open Logs from the Kiv Control "
         "panel to see why."},
        // The operation lock, met only once the app has waited for it: what is known (another change runs,
        // started here or in a terminal) and what the user can do, never the lock.
        {"Another Kiv Control lifecycle operation is running. This lock is crash-safe; retry after the current helper "
         "exits.",
         "Another change to the Kiv server is running, so nothing was changed. Try again once it has finished."},
        // Sentences stay as they are, a lone word with capitals or spaces included.
        {"Server stopped", "Server stopped"},
        {"Unauthorized", "Unauthorized"},
        {"Request failed (404) because the route moved.", "Request failed (404) because the route moved."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_words::userSentence(c.failure), c.told) << c.failure.toStdString();
}

TEST(FailureWords, anAcceptedReplysWordIsNoErrorCode) {
    EXPECT_EQ(failure_words::acceptedReplySentence("ok"), "ok");
    EXPECT_EQ(failure_words::acceptedReplySentence("not_found"), "not_found");
    EXPECT_EQ(failure_words::acceptedReplySentence("Request failed (404)."),
              "This Kiv server does not offer this yet. Update the Kiv server from the Kiv Control panel, then try again.");
}

}  // namespace
