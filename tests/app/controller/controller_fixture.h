#pragma once
// A model built against the scripted helper, the manual clock, a preferences file under /tmp and
// the fake desktop, with ways to find and answer its helper calls by subcommand.

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "controller/controller_model.h"
#include "support-app/fake_desktop.h"
#include "support-app/manual_clock.h"
#include "support-app/scripted_helper_runner.h"

class ControllerFixture : public testing::Test {
protected:
    ControllerFixture();

    ControllerServices services();
    // The same services with `runner` (the real client of the fake helper, say) in place of the
    // scripted helper.
    ControllerServices services(HelperRunner& runner);
    // Built once per test; with background work its loops start on the next clock advance.
    ControllerModel& model(bool startBackgroundWork = false);
    void destroyModel() { model_.reset(); }

    // The subcommands of every call so far, in the order they were made.
    QStringList subcommands() const;
    // The index of the latest call of the subcommand; -1 when there is none.
    qsizetype latestCall(const QString& subcommand) const;
    qsizetype callsOf(const QString& subcommand) const;
    // Answers the latest call of the subcommand.
    void answer(const QString& subcommand, const HelperResult& result);
    // Answers the capture-health loads that follow a successful status run, now and later.
    void answerFollowUpsAutomatically();

    static HelperResult statusReply(const JSONObject& details);
    // A reply line the real helper printed, kept in tests/fixtures by the helper's own tests.
    static HelperResult goldenReply(const char* fileName);
    // The reply a real helper gave to "activity-signals" against the fake server.
    static HelperResult goldenActivitySignals();
    static HelperResult refusal(const QString& message) { return HelperClientError::commandFailed(message); }

    QTemporaryDir folder_{QStringLiteral("/tmp/kiv-controller-XXXXXX")};
    ManualClock clock;
    ScriptedHelperRunner helper;
    PreferencesStore preferences;
    FakeDesktop desktop;
    InstallationFacts installation;

private:
    std::unique_ptr<ControllerModel> model_;
};
