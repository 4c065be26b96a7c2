#pragma once
// A session row read from the JSON text of a row object, for the tests of what the pet makes of
// rows; a text that gives no row fails the test and gives an empty one.
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "models/sessions/claude_session.h"

inline ClaudeSession sessionRowOf(const char* json) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    std::optional<ClaudeSession> row = ClaudeSession::decode(JSONValue::fromJson(document.object()));
    EXPECT_TRUE(row) << json;
    return row.value_or(ClaudeSession{});
}
