// The settings cards on an offscreen panel: the brief draft across reloads and its untouched
// round trip, the domains Save, the utilities card while an operation runs, the fences card (a
// failed load in place of the rows) and the doctor card, and the Activity launcher with a
// recording openActivity.
#include <QMap>
#include <QPointer>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "models/status/server_state_words.h"
#include "panel/settings/hot_key_recorder_row.h"
#include "panel/activity_launcher.h"
#include "panel/settings/doctor_card.h"
#include "panel/settings/domains_card.h"
#include "panel/settings/fences_card.h"
#include "panel/settings/morning_brief_card.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/settings/utilities_card.h"
#include "panel_fixture.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Builds the reply to the morning-brief command. The stamp goes into updatedAt, which the card
// compares between loads. Weather appears twice: under config with the chosen value, days = 3, and
// at the top level with the description of its options.
JSONObject briefDetails(const QString& stamp, const QString& time) {
    return {{"config", JSONObject{{"time", time},
                                  {"timezone", "Europe/Berlin"},
                                  {"days", JSONArray{JSONValue(1), JSONValue(5)}},
                                  {"updatedAt", stamp},
                                  {"sources", JSONArray{JSONObject{{"id", "weather"},
                                                                   {"enabled", JSONValue(true)},
                                                                   {"options", JSONObject{{"days", JSONValue(3)}}}}}}}},
            {"sources", JSONArray{JSONObject{{"id", "weather"},
                                             {"label", "Weather"},
                                             {"options", JSONObject{{"days", JSONObject{{"type", "integer"}}}}}}}}};
}

// Finds the first visible widget with this exact text among the descendants of the root. Hidden
// ones are skipped because a redrawn card can still hold its old rows for a while. The result is
// null when nothing matches, so a test that clicks it should assert it first.
template <typename Widget = QAbstractButton>
Widget* findByText(QWidget* root, const QString& text) {
    for (Widget* widget : root->findChildren<Widget*>())
        if (widget->text() == text && widget->isVisible()) return widget;
    return nullptr;
}

// The fields on screen, not those of a retired drawing waiting to be deleted.
QList<QLineEdit*> shownFields(QWidget* root) {
    // Keeps the order in which findChildren() gives the fields. The domains test relies on that
    // order when it takes index 1 for the second row.
    QList<QLineEdit*> fields;
    for (QLineEdit* field : root->findChildren<QLineEdit*>())
        if (field->isVisible()) fields.append(field);
    return fields;
}

// Compares the full text. As hidden labels are passed over, a null result means the text is not on
// screen, though a label with it may still exist.
PanelLabel* findLabel(QWidget* root, const QString& text) {
    for (PanelLabel* label : root->findChildren<PanelLabel*>())
        if (label->fullText() == text && label->isVisible()) return label;
    return nullptr;
}

// Works on the whole panel with a scripted helper. A test publishes a status or clicks, answers
// the helper call that follows, lets the pending events run so that the cards redraw, and then
// looks at what is visible. Checking before the events have run would see the old drawing.
class SettingsCardsTest : public PanelFixture {
protected:
    template <typename Card>
    Card* card(PanelSection section) {
        // The cast is unchecked: the caller has to name the card class that belongs to the
        // section, as a wrong pair would compile and fail in unclear ways.
        return static_cast<Card*>(panel().section(section));
    }

    // Leaves the card shown with its first load still unanswered, so each test chooses whether
    // that load succeeds or is refused. The panel is built before the status is published, so the
    // card appears through a status change.
    MorningBriefCard* showBriefCard() {
        panel();
        publishStatus({{"morningBriefSupported", JSONValue(true)}, {"runtimeState", "managedHealthy"}});
        processPendingEvents();
        return card<MorningBriefCard>(PanelSection::morningBriefCard);
    }
};

TEST_F(SettingsCardsTest, theBriefDraftSurvivesASameStampReloadAndYieldsToANewStamp) {
    MorningBriefCard* brief = showBriefCard();
    ASSERT_TRUE(brief->isVisible());
    // Before the first answer there is no draft at all, as opposed to an empty one, and the card
    // shows a loading line in its place.
    EXPECT_FALSE(brief->draft());
    EXPECT_TRUE(findLabel(brief, "Loading the schedule\u2026"));
    answer("morning-brief", ScriptedHelperRunner::success(briefDetails("s1", "07:00")));
    processPendingEvents();
    ASSERT_TRUE(brief->draft());
    EXPECT_EQ(brief->draftStamp(), "s1");

    // The time field is told from the card's other fields by its placeholder. That placeholder is
    // the same text as the loaded time here, but it is not the field's value.
    QLineEdit* time = nullptr;
    for (QLineEdit* field : brief->findChildren<QLineEdit*>())
        if (field->placeholderText() == "07:00") time = field;
    ASSERT_TRUE(time);
    // Selecting the old time first makes the typed text replace it; otherwise the keys would be
    // added to "07:00".
    time->selectAll();
    QTest::keyClicks(time, "06:30");
    EXPECT_EQ(brief->draft()->time, "06:30");

    // The server answers with its own time, 07:00, under the stamp the draft came from. The draft
    // already holds 06:30 and must win, or a background reload would wipe out what the user is
    // typing.
    model().morningBrief().loadMorningBrief(true);
    answer("morning-brief", ScriptedHelperRunner::success(briefDetails("s1", "07:00")));
    processPendingEvents();
    EXPECT_EQ(brief->draft()->time, "06:30") << "the same stamp keeps the user's edit";
    EXPECT_TRUE(brief->findChildren<QLineEdit*>().contains(time)) << "the field being typed in stays";

    // A new stamp means that the schedule was changed on the server, so the edit of 06:30 is
    // dropped and the draft starts again from 08:15.
    model().morningBrief().loadMorningBrief(true);
    answer("morning-brief", ScriptedHelperRunner::success(briefDetails("s2", "08:15")));
    processPendingEvents();
    EXPECT_EQ(brief->draft()->time, "08:15");
    EXPECT_EQ(brief->draftStamp(), "s2");
}

TEST_F(SettingsCardsTest, anUntouchedBriefDraftRoundTripsUnchanged) {
    MorningBriefCard* brief = showBriefCard();
    answer("morning-brief", ScriptedHelperRunner::success(briefDetails("s1", "07:00")));
    processPendingEvents();
    // Expanding the sources draws their option fields. If drawing them changed the draft, the
    // comparison below would show it.
    brief->setSourcesExpanded(true);
    processPendingEvents();
    QAbstractButton* apply = findByText(brief, "Apply");
    ASSERT_TRUE(apply);
    apply->click();
    // The schedule travels on the command's standard input and not in its arguments, so the bytes
    // are read from there.
    const std::optional<QByteArray> sent = helper.request(latestCall("set-morning-brief")).standardInput;
    ASSERT_TRUE(sent);
    // The expected value is the patch of the schedule as loaded, which makes the draft's patch
    // equal to it only if nothing was lost or altered on the way through the card.
    const QJsonObject expected = QJsonObject::fromVariantMap(model().morningBrief().morningBrief->value().patch());
    EXPECT_EQ(QJsonDocument::fromJson(*sent).object(), expected);
    // Looks at the raw bytes because parsed JSON numbers compare equal however they are written: 3
    // and 3.0 would both pass the comparison above. The option must go back as the whole number it
    // came as.
    EXPECT_TRUE(sent->contains(R"("options":{"days":3})")) << sent->toStdString();
}

TEST_F(SettingsCardsTest, aLoadErrorWithoutADraftOffersRetry) {
    MorningBriefCard* brief = showBriefCard();
    // The first load is refused, so there is no draft to fall back on and the card has to show the
    // reason together with a way to try again.
    answer("morning-brief", refusal("Could not reach the glasses server. Check that it is running, then try again."));
    processPendingEvents();
    EXPECT_TRUE(findLabel(brief, "Could not reach the glasses server. Check that it is running, then try again."));
    QAbstractButton* retry = findByText(brief, "Retry");
    ASSERT_TRUE(retry);
    retry->click();
    // Checked before the new load is answered: the click itself starts it.
    EXPECT_EQ(model().morningBrief().morningBriefState.get(), "loading");
}

TEST_F(SettingsCardsTest, domainsSaveSendsTheTrimmedRowsAndShowsTheServersList) {
    panel();
    publishStatus({{"tasksGate", ""}});
    processPendingEvents();
    auto* domains = card<DomainsCard>(PanelSection::domainsCard);
    answer("domains", refusal("Update the managed server"));
    processPendingEvents();
    // The load was refused, and the draft shows the two standard names instead of an empty list.
    EXPECT_EQ(domains->draft(), (QStringList{"personal", "business"}));

    findByText(domains, "Add")->click();
    processPendingEvents();
    // The fields are looked up after the events have run, since Add draws a new row. The third
    // field is the new, empty one.
    QList<QLineEdit*> fields = shownFields(domains);
    ASSERT_EQ(fields.size(), 3);
    // The edits leave the rows "personal", "" and "  work ". The command must then carry two
    // names: the emptied row is dropped and the last one is trimmed to "work".
    QTest::keyClicks(fields[2], "  work ");
    fields[1]->selectAll();
    QTest::keyClick(fields[1], Qt::Key_Delete);
    findByText(domains, "Save")->click();
    // True from the click until the answer comes, which is what holds back a second Save
    // meanwhile.
    EXPECT_TRUE(domains->isSaving());
    EXPECT_EQ(helper.request(latestCall("set-domains")).arguments,
              (QStringList{"set-domains", "--name", "personal", "--name", "work"}));
    // After the save the draft is taken from the list in the server's reply, so the emptied row is
    // gone from the card as well.
    answer("set-domains", ScriptedHelperRunner::success(
                              {{"domains", JSONArray{JSONObject{{"name", "personal"}}, JSONObject{{"name", "work"}}}}}));
    processPendingEvents();
    EXPECT_FALSE(domains->isSaving());
    EXPECT_EQ(domains->draft(), (QStringList{"personal", "work"}));

    // Removes the rows one at a time and looks for a visible minus button on each turn, because
    // removing a row can replace the others. The assertion ends the test if no button is left
    // while the draft still has names, which would otherwise loop forever.
    while (!domains->draft().isEmpty()) {
        QAbstractButton* remove = nullptr;
        for (KivButton* button : domains->findChildren<KivButton*>())
            if (button->symbol() == "minus.circle" && button->isVisible()) remove = button;
        ASSERT_TRUE(remove);
        remove->click();
    }
    EXPECT_FALSE(findByText(domains, "Save")->isEnabled()) << "an emptied draft cannot empty the server's list";
}

TEST_F(SettingsCardsTest, theUtilitiesCardIsWhollyDisabledWhileAnOperationRuns) {
    panel();
    auto* utilities = card<UtilitiesCard>(PanelSection::utilities);
    EXPECT_TRUE(utilities->isEnabled());
    EXPECT_TRUE(findByText(utilities, "Run Doctor")->isEnabled());
    // The restart is never answered, so the operation is still running when the card is checked.
    model().operations().perform("restart");
    processPendingEvents();
    EXPECT_FALSE(utilities->isEnabled());
    // In Qt a widget counts as disabled when an ancestor is, so this loop covers the buttons
    // without each being switched off by itself.
    for (QWidget* control : utilities->findChildren<QAbstractButton*>())
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
}

TEST_F(SettingsCardsTest, aHotKeyRecordingSurvivesAStatusRefreshThatRedrawsTheRowsAroundAndEndsWhenDisabled) {
    panel();
    auto* utilities = card<UtilitiesCard>(PanelSection::utilities);
    auto* recorder = utilities->findChild<HotKeyRecorderRow*>();
    ASSERT_TRUE(recorder);
    // Recording starts by a click on the row's own button, and the test asserts that it is under
    // way before anything is redrawn.
    findByText(recorder, "Record")->click();
    processPendingEvents();
    ASSERT_TRUE(recorder->isRecording());
    // A QPointer turns null when its object is deleted. This button serves as a witness: it proves
    // that the status really made the card rebuild its rows, without which the recorder's survival
    // would mean nothing.
    QPointer<QAbstractButton> doctor = findByText(utilities, "Run Doctor");
    // A status that shows another row builds the rows around it again.
    publishStatus({{"installed", JSONValue(true)}, {"backgroundJobsSupported", JSONValue(true)},
                   {"backgroundJobsEnabled", JSONValue(true)}});
    processPendingEvents();
    // Widgets released with deleteLater() are not certain to be deleted by an ordinary pass over
    // the events. Sending the deferred deletions here makes the old rows go now, so that the
    // pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(doctor) << "the rows around the recorder were built again";
    // The recorder must be the very same object and not a new one in the same place, since a new
    // row would have lost the recording.
    EXPECT_EQ(utilities->findChild<HotKeyRecorderRow*>(), recorder);
    EXPECT_TRUE(recorder->isRecording());

    // An operation disables the card, the recorder's Cancel with it: a recording that could no
    // longer be cancelled by a click ends.
    model().operations().perform("restart");
    processPendingEvents();
    EXPECT_FALSE(recorder->isRecording());
}

TEST_F(SettingsCardsTest, runDoctorBringsUpTheDoctorCard) {
    panel();
    findByText(card<UtilitiesCard>(PanelSection::utilities), "Run Doctor")->click();
    EXPECT_EQ(helper.request(latestCall("doctor")).arguments.first(), "doctor");
    // The replies use three states, ok, warn and error. The last check's detail is a raw runtime
    // state word, which the card must translate before it is shown.
    answer("doctor", ScriptedHelperRunner::success(
                         {{"checks", JSONArray{JSONObject{{"name", "Server"}, {"state", "ok"}, {"detail", "Running"}},
                                               JSONObject{{"name", "Whisper"}, {"state", "warn"}, {"detail", "Slow"}},
                                               JSONObject{{"name", "Runtime ownership"}, {"state", "error"},
                                                          {"detail", "ownerConflict"}}}}},
                         "Doctor finished"));
    processPendingEvents();
    auto* doctor = card<DoctorCard>(PanelSection::doctorCard);
    EXPECT_TRUE(doctor->isVisible());
    EXPECT_TRUE(findLabel(doctor, "Whisper"));
    EXPECT_TRUE(findLabel(doctor, "DOCTOR"));
    EXPECT_TRUE(findLabel(doctor, "Ownership conflict")) << "the runtime state in the status card's words";
    // The raw word must not appear beside its translation.
    EXPECT_FALSE(findLabel(doctor, "ownerConflict"));
}

// A report left open while the server's state changes says it is from before, in the words of the
// status card, and stops saying so once the server is as the report found it again.
TEST_F(SettingsCardsTest, aDoctorReportFromBeforeTheStateChangedSaysSo) {
    // The status is published before the panel is built, so the report is made while the server is
    // known to be healthy. The notice compares that moment with later statuses.
    publishStatus({{"running", JSONValue(true)}, {"runtimeState", "managedHealthy"}, {"installed", JSONValue(true)}});
    panel();
    findByText(card<UtilitiesCard>(PanelSection::utilities), "Run Doctor")->click();
    answer("doctor", ScriptedHelperRunner::success(
                         {{"checks", JSONArray{JSONObject{{"name", "Runtime ownership"}, {"state", "ok"},
                                                          {"detail", "managedHealthy"}}}}},
                         "Doctor finished"));
    processPendingEvents();
    auto* doctor = card<DoctorCard>(PanelSection::doctorCard);
    ASSERT_TRUE(doctor->isVisible());
    const QString healthy = server_state_words::runtimeStateLabel("managedHealthy");
    const QString conflict = server_state_words::runtimeStateLabel("ownerConflict");
    // The notice names the state at the time of the report first and the present one second. Both
    // labels come from the shared words, so a change of wording there does not break this test.
    const QString notice = QStringLiteral("Checked while the server was \u201C%1\u201D; it is now \u201C%2\u201D. "
                                          "Run Doctor again to check it as it is.")
                               .arg(healthy, conflict);
    EXPECT_FALSE(findLabel(doctor, notice));

    // The second step returns to the state of the report, and the notice must go without a new
    // report being run.
    const struct {
        const char* state;
        bool older;
    } steps[] = {{"ownerConflict", true}, {"managedHealthy", false}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.state);
        // The conflict flag follows the state word in each step: it is true for ownerConflict and
        // false again for managedHealthy.
        publishStatus({{"runtimeState", step.state}, {"ownerConflict", JSONValue(step.older)}, {"installed", JSONValue(true)}});
        processPendingEvents();
        EXPECT_EQ(findLabel(doctor, notice) != nullptr, step.older);
        EXPECT_TRUE(findLabel(doctor, healthy)) << "the report's own row stays as it was found";
    }
}

// What the Doctor finds and what the rest of the panel says of the same things agree: a coding tool
// the server leaves unreported and the Doctor found missing, a recovery controller before any
// server is installed, and the Cursor editor this computer does not have.
TEST_F(SettingsCardsTest, theDoctorAndTheCardsAroundItTellOneStory) {
    // Nothing is installed at first, so the repair that the report below advises cannot be chosen
    // yet.
    publishStatus({{"runtimeState", "notInstalled"}});
    panel();
    findByText(card<UtilitiesCard>(PanelSection::utilities), "Run Doctor")->click();
    answer("doctor",
           ScriptedHelperRunner::success(
               {{"checks", JSONArray{JSONObject{{"name", "Claude CLI"}, {"state", "warning"}, {"detail", "Not installed"}},
                                     JSONObject{{"name", "Codex CLI"}, {"state", "warning"}, {"detail", "Not installed"}},
                                     JSONObject{{"name", "Recovery controller"},
                                                {"state", "error"},
                                                {"detail", "Missing or not loaded \u00B7 run Repair"}}}}},
               "Doctor finished"));
    processPendingEvents();
    // The same status is published once more after the report, so the checks below also hold after
    // a refresh that changes nothing.
    publishStatus({{"runtimeState", "notInstalled"}});
    processPendingEvents();
    auto* doctor = card<DoctorCard>(PanelSection::doctorCard);
    ASSERT_TRUE(doctor->isVisible());
    auto* utilities = card<UtilitiesCard>(PanelSection::utilities);
    QAbstractButton* repair = findByText(utilities, "Repair Managed Runtime");
    ASSERT_TRUE(repair);
    EXPECT_FALSE(repair->isEnabled());
    // The detail is replaced while Repair is disabled and comes back word for word once a server
    // is installed, as the last check of this test shows. The replacement thus affects what is
    // shown, and the report itself is kept.
    EXPECT_FALSE(findLabel(doctor, "Missing or not loaded \u00B7 run Repair")) << "Repair is greyed out beside it";
    EXPECT_TRUE(findLabel(doctor, "Not installed")) << "the Recovery row's words";

    // Cursor depends on this computer and not on the server's state: the button is present but
    // disabled, and its tooltip gives the reason.
    QAbstractButton* cursor = findByText(utilities, "Open Cursor");
    ASSERT_TRUE(cursor);
    EXPECT_FALSE(cursor->isEnabled()) << "no cursor program on this computer";
    EXPECT_EQ(cursor->toolTip(), "Cursor is not installed on this computer (no cursor program on the search path).");

    // A server that answers but leaves the tools unreported: the card says what the Doctor found.
    publishStatus({{"running", JSONValue(true)}, {"runtimeState", "managedHealthy"}, {"installed", JSONValue(true)}});
    processPendingEvents();
    QWidget* statusCard = panel().section(PanelSection::statusCard);
    // The status names none of the three tools. The Doctor's finding fills the gap for Claude and
    // Codex, so they are listed as not installed and no longer as unreported.
    EXPECT_TRUE(findLabel(statusCard, "Claude \u2715 \u00B7 Codex \u2715 \u00B7 Cursor \u2715"));
    EXPECT_TRUE(findLabel(statusCard, "Not installed on this computer: Claude, Codex"));
    EXPECT_FALSE(findLabel(statusCard, "Unreported by this server: Claude, Codex"));
    EXPECT_TRUE(findLabel(doctor, "Missing or not loaded \u00B7 run Repair")) << "now Repair can run";
}

// The panel's notice line stands far above the utilities; each copy is confirmed where it was
// asked, the pairing token's as the report's, and nothing under the pointer moves, so a second
// click lands on the same button again.
TEST_F(SettingsCardsTest, eachCopyIsConfirmedOnItsButtonWithoutMovingWhatIsBelowIt) {
    struct Copy {
        const char* button;
        const char* command;
        HelperResult reply;
        const char* confirmation;
    };
    // The two confirmations differ in origin. The report's reply says "ready" while the button
    // says "copied", so that text is the panel's own; the token's text is the same as its reply.
    const Copy copies[] = {
        {"Copy Report", "report",
         ScriptedHelperRunner::success({{"report", JSONValue(QStringLiteral("{}"))}}, "Redacted report ready"),
         "Redacted report copied"},
        {"Copy Pairing Token", "token",
         ScriptedHelperRunner::success({{"clipboardReceipt", JSONValue(QStringLiteral("0123456789ab"))}},
                                       "Pairing token copied for 60 seconds"),
         "Pairing token copied for 60 seconds"},
    };
    // A verified managed server, which the token's copy needs, through every refresh a copy ends with.
    helper.replyAutomatically(QStringLiteral("status"),
                              ScriptedHelperRunner::success({{"running", JSONValue(true)},
                                                             {"runtimeState", JSONValue(QStringLiteral("managedHealthy"))}}));
    panel();
    // Fetches the automatic status before the first lookup, because the token button is enabled
    // only once the managed server is known.
    model().statusRefresh().refresh(true);
    processPendingEvents();
    for (const Copy& copy : copies) {
        SCOPED_TRACE(copy.button);
        auto* utilities = card<UtilitiesCard>(PanelSection::utilities);
        // Where each control stands in the panel, by its text, for every control the copy could move.
        auto places = [this] {
            QWidget* root = card<UtilitiesCard>(PanelSection::utilities);
            // Keyed by the button's text, so two buttons with the same text would share one entry.
            // Positions are relative to the card, which makes them independent of where the panel
            // stands.
            QMap<QString, QRect> placed;
            for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
                if (button->isVisible() && !button->text().isEmpty())
                    placed.insert(button->text(), QRect(button->mapTo(root, QPoint(0, 0)), button->size()));
            return placed;
        };
        QAbstractButton* button = findByText(utilities, copy.button);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        // Measured before the click. The confirmation is a different text, and the button must
        // keep both its place and its size in spite of that.
        const QRect buttonPlace(button->mapTo(utilities, QPoint(0, 0)), button->size());
        const QMap<QString, QRect> before = places();
        button->click();
        answer(copy.command, copy.reply);
        processPendingEvents();
        // The card and the button are looked up again after the events, because a redraw may have
        // replaced what was found before.
        utilities = card<UtilitiesCard>(PanelSection::utilities);
        QAbstractButton* confirmed = findByText(utilities, "Copied");
        ASSERT_TRUE(confirmed) << "confirmed on the button that was clicked";
        EXPECT_EQ(confirmed->toolTip(), QString::fromLatin1(copy.confirmation));
        EXPECT_EQ(QRect(confirmed->mapTo(utilities, QPoint(0, 0)), confirmed->size()), buttonPlace);
        const QMap<QString, QRect> after = places();
        for (auto place = before.cbegin(); place != before.cend(); ++place) {
            // The clicked button now reads "Copied", so its old text is no longer a key; its place
            // was compared just above.
            if (place.key() == QLatin1String(copy.button)) continue;
            // A control that has vanished gives an empty rectangle here and fails the comparison,
            // so this catches missing buttons as well as moved ones.
            EXPECT_EQ(after.value(place.key()), place.value()) << place.key().toStdString() << " moved";
        }

        // The confirmation lives as long as its notice does. Another notice replaces it, which
        // gives the button its own text back and leaves it ready for the next turn of the loop.
        model().core().notice.set(QStringLiteral("Kiv server restarted and verified"));
        processPendingEvents();
        utilities = card<UtilitiesCard>(PanelSection::utilities);
        EXPECT_FALSE(findLabel(utilities, "Kiv server restarted and verified")) << "other notices stay in the notice line";
        EXPECT_TRUE(findByText(utilities, copy.button)) << "the button reads as before once the notice changes";
    }
}

TEST_F(SettingsCardsTest, theFencesCardShowsAFailedLoadInPlaceOfRowsItCanNoLongerVouchFor) {
    panel();
    // The first load succeeds, so there is a row that the failure below has to take away.
    model().fences().loadFences();
    answer("fences", ScriptedHelperRunner::success(
                         {{"fences", JSONArray{JSONObject{{"target", "codex:t1"}, {"provider", "codex"}}}}}));
    processPendingEvents();
    auto* fences = card<FencesCard>(PanelSection::fencesCard);
    ASSERT_TRUE(fences->isVisible());
    EXPECT_TRUE(findLabel(fences, "codex"));

    model().fences().loadFences();
    // The failed load must remove the old row and not merely add an error above it: a fence that
    // may have been lifted since should not look current.
    answer("fences", HelperClientError::commandFailed("Server stopped"));
    processPendingEvents();
    EXPECT_TRUE(findLabel(fences, "Server stopped"));
    EXPECT_FALSE(findLabel(fences, "codex"));

    // A later success has to undo the failure completely, with the row back and the error gone.
    model().fences().loadFences();
    answer("fences", ScriptedHelperRunner::success(
                         {{"fences", JSONArray{JSONObject{{"target", "codex:t1"}, {"provider", "codex"}}}}}));
    processPendingEvents();
    EXPECT_TRUE(findLabel(fences, "codex"));
    EXPECT_FALSE(findLabel(fences, "Server stopped"));
}

TEST_F(SettingsCardsTest, aSwitchRowEditsTheDraftAndApplySendsIt) {
    panel();
    // The server reports background jobs as on, so the single click below is a change to off.
    publishStatus({{"installed", JSONValue(true)}, {"backgroundJobsSupported", JSONValue(true)},
                   {"backgroundJobsEnabled", JSONValue(true)}});
    processPendingEvents();
    auto* utilities = card<UtilitiesCard>(PanelSection::utilities);
    auto* toggle = findByText<QCheckBox>(utilities, "Background jobs");
    ASSERT_TRUE(toggle);
    toggle->click();
    // The draft changes with the click itself, before any redraw. It is the draft that the redrawn
    // row reads, not the server's value, which is still on.
    EXPECT_FALSE(state().drafts->selectedBackgroundJobs);
    processPendingEvents();
    // The old checkbox may be gone after the redraw, so the row is looked up again by its text.
    toggle = findByText<QCheckBox>(utilities, "Background jobs");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isChecked()) << "the redrawn row shows the draft";
    // Searched within the switch's own row, since other rows can have an Apply button with the
    // same text and the first of them would be the wrong one.
    QAbstractButton* apply = findByText(toggle->parentWidget(), "Apply");
    ASSERT_TRUE(apply);
    apply->click();
    // Calls are numbered from zero, so callCount() - 1 is the latest one. Checking it also shows
    // that the click sent no further command after this.
    EXPECT_EQ(helper.request(helper.callCount() - 1).arguments, (QStringList{"set-background-jobs", "off"}));
}

TEST_F(SettingsCardsTest, theLauncherOpensTheWindowAtTheChosenSectionAndShowsItsMarks) {
    // Declared before the launcher, whose callback holds a reference to it, so that it outlives
    // the launcher.
    QList<std::optional<ActivitySection>> opened;
    ActivityLauncher launcher(model(), [&](std::optional<ActivitySection> section) { opened.append(section); });
    launcher.show();
    model().activitySignals().loadActivitySignals(true);
    // 120 tasks exceed what a badge shows, so the last chip must read "99+" as in the rules test.
    answer("activity-signals",
           ScriptedHelperRunner::success({{"tasks", JSONObject{{"source", "tasks.md"}, {"needsYou", JSONValue(120)}}},
                                          {"legend", "Number = needs you \u00B7 Dot = new since you last opened it"}}));
    processPendingEvents();
    const QList<ActivityChip*> chips = launcher.chips();
    ASSERT_EQ(chips.size(), 7);
    EXPECT_EQ(chips.last()->mark().badge, "99+");
    EXPECT_EQ(chips.last()->toolTip(), "Open Tasks");
    EXPECT_TRUE(findLabel(&launcher, "Number = needs you \u00B7 Dot = new since you last opened it"));
    // A chip passes its section to the callback, and the header passes none, which leaves the
    // choice of section to the window. The list records both in the order of the clicks.
    chips.last()->click();
    launcher.headerButton()->click();
    EXPECT_EQ(opened, (QList<std::optional<ActivitySection>>{ActivitySection::tasks, std::nullopt}));
    // The one call counted is the load of the marks above.
    EXPECT_EQ(helper.callCount(), 1) << "the launcher starts no helper command";
}

// The marks load again at every status pass while the panel shows; the chips are built once and
// each shows a change of its mark where it stands, so that a chip the user is pressing, or holding
// the keyboard, stays the one they press; the name a screen reader says carries the mark.
TEST_F(SettingsCardsTest, theLaunchersChipsStayAndShowTheirMarksChangeWhereTheyStand) {
    ActivityLauncher launcher(model(), [](std::optional<ActivitySection>) {});
    launcher.show();
    const auto tasksNeedingYou = [](int count) {
        return ScriptedHelperRunner::success(
            {{"tasks", JSONObject{{"source", "tasks.md"}, {"needsYou", JSONValue(count)}}}, {"legend", "Number = needs you"}});
    };
    // One full round: force a load, answer it, let the launcher redraw. Each step below goes
    // through it once.
    const auto load = [&](const HelperResult& result) {
        model().activitySignals().loadActivitySignals(true);
        answer("activity-signals", result);
        processPendingEvents();
    };
    struct Step {
        const char* what;
        HelperResult answer;
        std::optional<QString> tasksBadge;
        QString tasksName;
        bool legendShown;
    };
    // The order matters, as each step starts from the marks the one before left. A failure keeps
    // the last known badge, 4, and the legend, while a successful but empty answer clears both. A
    // failed load is thus not mistaken for having no tasks.
    const Step steps[] = {
        {"the first marks", tasksNeedingYou(3), QStringLiteral("3"), "Open Tasks, 3 need you", true},
        {"the same marks again", tasksNeedingYou(3), QStringLiteral("3"), "Open Tasks, 3 need you", true},
        {"other marks", tasksNeedingYou(4), QStringLiteral("4"), "Open Tasks, 4 need you", true},
        {"a failure", refusal("Server stopped"), QStringLiteral("4"), "Open Tasks, 4 need you", true},
        {"the same failure again", refusal("Server stopped"), QStringLiteral("4"), "Open Tasks, 4 need you", true},
        {"the marks back", tasksNeedingYou(4), QStringLiteral("4"), "Open Tasks, 4 need you", true},
        {"no marks", ScriptedHelperRunner::success(), std::nullopt, "Open Tasks", false},
    };
    // Guarded pointers, because a plain one could match by chance if a new chip were placed at the
    // address of a deleted one. A deleted chip reads as null here and fails the comparison.
    QList<QPointer<ActivityChip>> before;
    for (const Step& step : steps) {
        load(step.answer);
        const QList<ActivityChip*> chips = launcher.chips();
        ASSERT_EQ(chips.size(), 7) << step.what;
        EXPECT_EQ(chips.last()->mark().badge, step.tasksBadge) << step.what;
        EXPECT_EQ(chips.last()->accessibleName(), step.tasksName) << step.what;
        EXPECT_EQ(bool(findLabel(&launcher, "Number = needs you")), step.legendShown) << step.what;
        // The first step has nothing to compare with. From the second on, the chips must be the
        // same seven objects in the same order.
        if (!before.isEmpty())
            EXPECT_EQ((QList<QPointer<ActivityChip>>{chips.cbegin(), chips.cend()}), before) << step.what << ": built again";
        before = {chips.cbegin(), chips.cend()};
    }
}

TEST_F(SettingsCardsTest, theLaunchersMarksWarningSaysWhatTheBarSaysOfTheServer) {
    ActivityLauncher launcher(model(), [](std::optional<ActivitySection>) {});
    launcher.show();
    // The state says not installed while the failed load says stopped, so the check below shows
    // which of the two the warning takes.
    publishStatus({{"runtimeState", "notInstalled"}});
    model().activitySignals().loadActivitySignals(true);
    answer("activity-signals", refusal("Server stopped"));
    processPendingEvents();
    EXPECT_TRUE(findLabel(&launcher, "Marks unavailable: Server not installed"));
    EXPECT_FALSE(findLabel(&launcher, "Marks unavailable: Server stopped"));
    // No load follows this status. The warning has to change by itself, which means that its words
    // are worked out from the current status and not fixed when the load failed.
    publishStatus({{"runtimeState", "stopped"}});
    processPendingEvents();
    EXPECT_TRUE(findLabel(&launcher, "Marks unavailable: Server stopped")) << "it follows the status";
}

// The log tells a failed load in the words the screen gives it, whatever the runtime state, and
// tells nothing while the server rests in a state the panel shows as ordinary (not installed yet,
// stopped): no failure happened there.
TEST_F(SettingsCardsTest, theLogTellsAFailedLoadInTheLaunchersWords) {
    ActivityLauncher launcher(model(), [](std::optional<ActivitySection>) {});
    launcher.show();
    // A failure is logged once while it lasts, so one lasting through several states is one line.
    QStringList logged;
    // Goes through the listed states in one session with the same refusal each time, so
    // differences in the words come from the state alone.
    for (const server_state_words::RuntimeStateWords& state : server_state_words::runtimeStates()) {
        publishStatus({{"runtimeState", state.state}});
        model().activitySignals().loadActivitySignals(true);
        answer("activity-signals", refusal("Server stopped"));
        processPendingEvents();
        // The expected words come from the shared function, which is given the current status and
        // the helper's message. The launcher and the log are both held to this one result.
        const QString told = server_state_words::failureLine(model().core().status.get(), "Server stopped");
        EXPECT_TRUE(findLabel(&launcher, "Marks unavailable: " + told)) << state.state.toStdString();
        const QString line = "activity-signals: failed: " + told;
        // Repeats the log's rule in the test: a state at rest adds nothing, and a line equal to
        // the last one added is not repeated. Two neighbouring states with the same words thus
        // give one entry.
        if (!server_state_words::restsQuietly(model().core().status.get()) && (logged.isEmpty() || logged.last() != line))
            logged << line;
    }
    // Compares the whole list, so a line too many, a missing one or a different order fails.
    EXPECT_EQ(desktop.log.lines.filter("activity-signals: failed: "), logged);
    // Fixed words beside the computed list: if both lists were empty or the shared words went
    // wrong, the comparison above could still pass, but these two checks would not both hold.
    EXPECT_TRUE(logged.contains("activity-signals: failed: Ownership conflict"));
    EXPECT_FALSE(logged.contains("activity-signals: failed: Server not installed"));
}

}  // namespace
