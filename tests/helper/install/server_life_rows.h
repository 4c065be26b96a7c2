#pragma once
// The server's life on a user's machine, end to end, one row per thing that happens to it: the
// built helper and kiv-launchd, real npm against the loopback registry and the packaged fake
// server. Each subsystem passes its own tests; these rows guard the seams between them (a verb run
// inside another job's process tree, a record a later verb trusts, a disk that fills half-way). Every
// row ends with exactly one healthy server answering, or, where the row says so, none and a reply
// that says why, and with no record or file left half written. The rows stand in one file per
// concern (server_life_*_test.cpp), each a class of rows over ServerLife and a table of them.

#include "server_life_fixture.h"

namespace {

constexpr const char* kStarted = "Kiv server started and verified";
constexpr const char* kStopped = "Kiv server stopped with admissions durably closed until authorized Start";
const std::string kRolledBack = "Rolled back to server " + std::string(kOld) + " and verified it";
constexpr const char* kNothingToReconcile = "Recovery check complete; no interrupted lifecycle work found";

class ServerLife : public ServerLifeFixture {
public:
    using ServerLifeFixture::ServerLifeFixture;
    // The Doctor's row of that name, as it reads now; empty when it has none.
    json doctorRow(const std::string& name) const {
        for (const json& row : helperRun({"doctor"}).reply.value("details", json::object()).value("checks", json::array())) {
            if (row.value("name", "") == name) return row;
        }
        return json::object();
    }
};

// One row of `Rows`, a class of rows over ServerLife: what happens to the server, and how it ends.
template <typename Rows>
struct Scenario {
    const char* name;
    InstallRun (Rows::*live)();
    // The version serving at the end; nothing when the row ends with no server.
    std::optional<std::string> serving;
    // The last reply's message, or its start when `replyStartsWith`; anything ok when empty.
    std::string reply;
    bool replyStartsWith = false;
    // The name the home's folder begins with.
    std::string_view home = kTestHomeName;
};

template <typename Rows>
void PrintTo(const Scenario<Rows>& scenario, std::ostream* out) {
    *out << scenario.name;
}

template <typename Rows>
class ServerLifeScenarios : public Rows, public ::testing::WithParamInterface<Scenario<Rows>> {
protected:
    ServerLifeScenarios() : Rows(ServerLifeScenarios::GetParam().home) {}

    // Lives the row, then checks that it ends with the reply and the server it names and nothing
    // half written.
    void liveTheRow() {
        const Scenario<Rows>& scenario = this->GetParam();
        const InstallRun last = (this->*scenario.live)();
        if (this->IsSkipped() || this->HasFatalFailure()) return;

        if (scenario.reply.empty()) {
            EXPECT_TRUE(last.ok()) << last.program.standardOutput << last.program.standardError;
        } else if (scenario.replyStartsWith) {
            EXPECT_TRUE(last.message().starts_with(scenario.reply)) << last.message() << last.program.standardError;
        } else {
            EXPECT_EQ(last.message(), scenario.reply) << last.program.standardError;
        }
        if (scenario.serving) {
            this->expectOneHealthyServer(*scenario.serving);
        } else {
            this->expectNoServer();
        }
        this->expectNothingHalfWritten();
    }
};

}  // namespace
