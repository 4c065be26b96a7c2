// The server's raw answers, passed on by the helper, as sentences the user reads; every other
// failure text as given.
#include <gtest/gtest.h>

#include "models/failure_words.h"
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
        {"KIV_SCRIPTS_DIR is not set on the server. Meeting sync cannot run.",
         "The Kiv server has no meeting scripts folder set, so meeting sync cannot run. Open Logs from the Kiv Control "
         "panel to see why."},
        // Sentences stay as they are, a lone word with capitals or spaces included.
        {"Server stopped", "Server stopped"},
        {"Unauthorized", "Unauthorized"},
        {"Request failed (404) because the route moved.", "Request failed (404) because the route moved."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_words::userSentence(c.failure), c.told) << c.failure.toStdString();
}

}  // namespace
