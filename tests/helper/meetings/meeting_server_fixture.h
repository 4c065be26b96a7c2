#pragma once
// The meeting and voice commands against the scripted fake server (see PairedServerTest).

#include "support/servers/paired_server_test.h"

inline constexpr const char* kMeetingToken = "meeting-pairing-token-0123456789abcdef";

class MeetingServerTest : public PairedServerTest {
protected:
    MeetingServerTest() : PairedServerTest(kMeetingToken, true) {}

    // Scripts `path` (with "?" also matched on its query) to answer once with `answer`'s fields.
    void answerOnce(const std::string& path, nlohmann::json answer) const { this->answer(path, std::move(answer), 1); }
};
