// The status card and server controls as widgets on a model driven by the scripted helper: they
// build for several statuses, follow the model's changes, and their buttons run the right model
// operation or ask the panel for a confirmation.
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QTextLayout>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "design/buttons/kiv_button.h"
#include "panel/widgets/panel_widgets.h"
#include "panel/panel_notice_line.h"
#include "panel/server/server_controls_view.h"
#include "panel/server/status_card_view.h"
#include "support-app/event_loop.h"
#include "support-app/printers.h"

namespace {

// Drives real panel widgets from the fixture's model and finds them again by their visible titles
// and texts. publish() decodes JSON into a ServerStatus, sets it in the model and turns the event
// loop, after which the views have followed. Clicks are judged by their effect: a request recorded
// by the scripted helper, a launched program, or a signal asking for confirmation. A model change
// made without publish() needs settle() before the views are read, and an operation keeps the
// model busy until its answers arrive. Two tests check text drawing instead, by label height and
// by pixels.
class StatusViewsTest : public ControllerFixture {
protected:
    // The status is replaced as a whole, so fields given to an earlier publish() do not carry
    // over; a test has to name again what it still needs. No helper request is involved.
    void publish(const JSONObject& details) {
        model().core().status.set(ServerStatus::decode(details));
        processPendingEvents();
    }

    // Hidden buttons are passed over, so the view must have been shown before a button is looked
    // up. A title that is not found records a failure naming it and returns null; if several
    // visible buttons share a title, the first one found is returned.
    template <class View>
    static KivButton* button(View& view, const QString& title) {
        // The template keyword is required because the type of view depends on the template
        // parameter; without it the < would be parsed as a comparison.
        for (KivButton* candidate : view.template findChildren<KivButton*>())
            if (candidate->text() == title && candidate->isVisible()) return candidate;
        ADD_FAILURE() << "no button " << title.toStdString();
        return nullptr;
    }

    // Titles come in the order findChildren yields them, and several tests compare the whole list,
    // so the order of the buttons counts as well as their presence.
    template <class View>
    static QStringList buttonTitles(View& view) {
        QStringList titles;
        for (KivButton* candidate : view.template findChildren<KivButton*>())
            if (candidate->isVisible()) titles << candidate->text();
        return titles;
    }

    // Hidden labels are left out, so a check that a text is absent also holds when its label still
    // exists but is not shown.
    static QStringList texts(QWidget& view) {
        QStringList shown;
        for (PanelLabel* label : view.findChildren<PanelLabel*>())
            if (label->isVisible()) shown << label->fullText();
        return shown;
    }

    // Every change reaches the views on the next turn of the event loop.
    void settle() { processPendingEvents(); }
};

TEST_F(StatusViewsTest, theCardDrawsOneWidgetPerElementAndFollowsTheStatus) {
    StatusCardView card(model());
    card.resize(380, 900);
    card.show();
    settle();
    // Kept so that the richer status published below can be shown to add elements.
    const qsizetype defaultElements = card.elements().size();
    EXPECT_EQ(card.layout()->count(), defaultElements);
    EXPECT_THAT(texts(card), testing::IsSupersetOf({QString("Server"), QString("Unknown"), QString("Work folder")}));

    // Sets a running server, a version, a folder and a pending transaction together, so that one
    // rebuild has to bring out several new rows.
    publish({{"runtimeState", "managedHealthy"},
             {"running", JSONValue(true)},
             {"installed", JSONValue(true)},
             {"version", "6.30.1"},
             {"transactionPending", JSONValue(true)},
             {"workDirectory", "/Users/mara/Kiv"}});
    // Checked again after the change: widgets left over from the earlier status would make the
    // layout count larger than the element count.
    EXPECT_EQ(card.layout()->count(), card.elements().size());
    EXPECT_GT(card.elements().size(), defaultElements);
    EXPECT_THAT(texts(card), testing::IsSupersetOf({QString("Running \u00B7 managed"), QString("6.30.1"),
                                                    QString("/Users/mara/Kiv"),
                                                    QString("An interrupted server change needs Repair.")}));
    EXPECT_TRUE(button(card, "Run sync now")->isEnabled());

    // The restart is never answered in this test, so the model stays busy and the disabled button
    // can be observed.
    model().operations().perform("restart");
    settle();
    EXPECT_FALSE(button(card, "Run sync now")->isEnabled()) << "busy";
    EXPECT_THAT(texts(card), testing::Contains(QString("Server change in progress \u00B7 recovery is armed")));
}

TEST_F(StatusViewsTest, captureButtonsRunTheirCaptureOnTheModel) {
    StatusCardView card(model());
    card.show();
    // The first capture has three chunk files and the second has one, so a single Recover button
    // is expected. The confirmation test below uses captures with two files, which are offered.
    model().captureHealth().orphanCaptures.set(
        JSONArray{JSONObject{{"sessionId", "cap-a"}, {"chunkFiles", JSONValue(3)}},
                  JSONObject{{"sessionId", "cap-b"}, {"chunkFiles", JSONValue(1)}}});
    model().captureHealth().strandedCaptures.set(JSONArray{JSONObject{{"sessionId", "live-1"}, {"chunks", JSONValue(2)}}});
    settle();
    EXPECT_EQ(buttonTitles(card).count("Recover"), 1) << "a one-chunk capture is not offered";

    button(card, "Recover")->click();
    // Asserted as a complete list because the next line reads request 0, which must exist and must
    // be this command.
    ASSERT_EQ(subcommands(), QStringList{"meeting-orphan-recover"});
    EXPECT_EQ(helper.request(0).arguments, (QStringList{"meeting-orphan-recover", "--session", "cap-a"}));
    settle();
    // The recovery has not been answered yet, and the Save button of a different capture waits for
    // it too.
    EXPECT_FALSE(button(card, "Save")->isEnabled()) << "one capture action at a time";

    // A refusal ends the action just as a success would. The fresh list that follows must still
    // contain "live-1", because it is what the card goes by when the Save button is looked up
    // again.
    answer("meeting-orphan-recover", refusal("Recovery already in progress for this capture."));
    answer("meeting-orphans", ScriptedHelperRunner::success(
                                  {{"stranded", JSONArray{JSONObject{{"sessionId", "live-1"}, {"chunks", JSONValue(2)}}}}}));
    settle();
    button(card, "Save")->click();
    // Other requests have been made since the first one, so the save is found by its name and not
    // by a fixed index.
    EXPECT_EQ(helper.request(latestCall("meeting-stranded-save")).arguments,
              (QStringList{"meeting-stranded-save", "--session", "live-1"}));
}

TEST_F(StatusViewsTest, runSyncNowAndNotificationSettingsActAtOnce) {
    StatusCardView card(model());
    card.show();
    // The watch has stopped with its alert flag set, and alerts are switched off two steps further
    // on; this is the situation in which the test looks for the Notification settings button.
    MeetingAudioWatch stopped;
    stopped.sessionId = QStringLiteral("s1");
    stopped.state = QStringLiteral("stopped");
    stopped.alert = true;
    model().captureHealth().meetingAudio.set({stopped});
    model().captureHealth().meetingAlertsOff.set(true);
    publish({{"runtimeState", "managedHealthy"}, {"running", JSONValue(true)}, {"installed", JSONValue(true)}});
    settle();

    button(card, "Notification settings")->click();
    // An assertion that stops the test, since the next two lines index the first launch.
    ASSERT_EQ(desktop.opener.launches.size(), 1);
    EXPECT_EQ(desktop.opener.launches.at(0).program, "gnome-control-center");
    EXPECT_EQ(desktop.opener.launches.at(0).arguments, QStringList{"notifications"});

    button(card, "Run sync now")->click();
    EXPECT_EQ(helper.request(latestCall("meeting-sync-now")).arguments, QStringList{"meeting-sync-now"});
    // The sync request is left unanswered, so the model must still be busy right after the click.
    EXPECT_TRUE(model().core().busy());
}

TEST_F(StatusViewsTest, disruptiveCardActionsOnlyAskForConfirmation) {
    StatusCardView card(model());
    card.show();
    QList<PanelConfirmation> requested;
    // Confirmations are collected in the order they are emitted, which lets the comparison below
    // check that each button asks for its own.
    QObject::connect(&card, &StatusCardView::confirmationRequested, &card,
            [&](PanelConfirmation confirmation) { requested << confirmation; });
    // Two captures of each kind are set up, so that there is something for Recover all and Save
    // all to act on together.
    model().captureHealth().orphanCaptures.set(JSONArray{JSONObject{{"sessionId", "a"}, {"chunkFiles", JSONValue(2)}},
                                                        JSONObject{{"sessionId", "b"}, {"chunkFiles", JSONValue(2)}}});
    model().captureHealth().strandedCaptures.set(JSONArray{JSONObject{{"sessionId", "c"}, {"chunks", JSONValue(2)}},
                                                          JSONObject{{"sessionId", "d"}, {"chunks", JSONValue(2)}}});
    publish({{"videoUploadV2Supported", JSONValue(true)},
             {"videoUploadV2Enabled", JSONValue(true)},
             {"videoUploadV2Receiving", JSONValue(1)}});

    button(card, "Clear stranded")->click();
    button(card, "Recover all")->click();
    button(card, "Save all")->click();
    EXPECT_EQ(requested, (QList<PanelConfirmation>{PanelConfirmation::clearStrandedVideoUploads,
                                                   PanelConfirmation::recoverAllOrphans,
                                                   PanelConfirmation::saveAllStranded}));
    // Asking is all these buttons do: three clicks have been made and the helper has received no
    // request.
    EXPECT_EQ(helper.callCount(), 0);
}

TEST_F(StatusViewsTest, theControlsRunLifecycleOperationsAndAskBeforeDisruptiveOnes) {
    ServerControlsView controls(model());
    controls.show();
    QList<PanelConfirmation> requested;
    QObject::connect(&controls, &ServerControlsView::confirmationRequested, &controls,
            [&](PanelConfirmation confirmation) { requested << confirmation; });

    // With safeToRestart false, Stop is disabled while Restart can still be clicked; for a server
    // managed in place it asks for legacyRestart and sends nothing to the helper.
    publish({{"runtimeState", "managedInPlace"}, {"safeToRestart", JSONValue(false)}});
    EXPECT_EQ(buttonTitles(controls), (QStringList{"Restart", "Stop"}));
    EXPECT_FALSE(button(controls, "Stop")->isEnabled());
    button(controls, "Restart")->click();
    EXPECT_EQ(requested, QList<PanelConfirmation>{PanelConfirmation::legacyRestart});
    EXPECT_EQ(helper.callCount(), 0);

    // The two ways out of a legacy service differ: installing a managed server asks first, while
    // managing it in place runs at once. The subcommand list therefore holds adopt-in-place and
    // nothing from the install click.
    publish({{"runtimeState", "legacyService"}});
    button(controls, "Install managed server")->click();
    EXPECT_EQ(requested.last(), PanelConfirmation::installManaged);
    button(controls, "Manage in place")->click();
    EXPECT_EQ(subcommands(), QStringList{"adopt-in-place"});
    // The operation is still unanswered, so its starting message is what the controls show after
    // this turn of the loop.
    settle();
    EXPECT_THAT(texts(controls), testing::Contains(QString("Starting adopt in place\u2026")));
}

TEST_F(StatusViewsTest, theButtonRowWaitsWhileBusyAndInstallsTheCurrentRelease) {
    ServerControlsView controls(model());
    controls.show();
    // The notice line is a separate widget on the same model, so the outcome of an operation
    // started in the controls is read here and not in the controls.
    PanelNoticeLine notice(model());
    notice.show();
    publish({{"runtimeState", "notInstalled"}});
    button(controls, "Install Server")->click();
    EXPECT_EQ(helper.request(latestCall("install")).arguments, (QStringList{"install", "--version", "latest"}));
    settle();
    EXPECT_FALSE(button(controls, "Install Server")->isEnabled()) << "the whole row waits while busy";

    // The order matters: the install is answered first, then the follow-up requests are set to
    // answer themselves, and the status is answered by hand because its content decides which
    // buttons come next.
    answer("install", ScriptedHelperRunner::success({}, "Installed 6.30.1"));
    answerFollowUpsAutomatically();
    answer("status", statusReply({{"runtimeState", "stopped"},
                                  {"installed", JSONValue(true)},
                                  {"managedContract", JSONValue(true)},
                                  {"ownershipVerified", JSONValue(true)}}));
    // Stops the test if the model never becomes idle, since the Start button clicked below belongs
    // to the state after the install.
    ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
    settle();
    EXPECT_EQ(buttonTitles(controls), (QStringList{"Start", "Update Server"}));
    EXPECT_THAT(texts(notice), testing::Contains(QString("Installed 6.30.1")));
    button(controls, "Start")->click();
    EXPECT_EQ(helper.request(latestCall("start")).arguments, QStringList{"start"});
}

// A restart made in a terminal that timed out draining, with meeting work under way: the notice of
// the app's last start goes with the state it told of, the controls say what brings the server
// back where the lifecycle buttons stood (the work finishing first, since Repair drains too, then
// Repair), and Repair does.
TEST_F(StatusViewsTest, aRestartThatTimedOutSaysItsWayBackAndRepairTakesIt) {
    // Switched on from the start, so the test has to answer by hand only the operations and status
    // requests it cares about.
    answerFollowUpsAutomatically();
    ServerControlsView controls(model());
    controls.show();
    PanelNoticeLine notice(model());
    notice.show();
    const JSONObject healthy{{"running", JSONValue(true)},          {"runtimeState", "managedHealthy"},
                             {"installed", JSONValue(true)},        {"managedContract", JSONValue(true)},
                             {"ownershipVerified", JSONValue(true)}};
    // A copy of the healthy reply that differs in its state and in the sync under way, so the
    // changes seen in the controls come from those two fields.
    JSONObject degraded = healthy;
    degraded.insert("runtimeState", "managedDegraded");
    degraded.insert("meetingSyncActive", JSONValue(true));
    const QString started = QStringLiteral("Kiv server started and verified");
    const QString waitForWork = QStringLiteral("The Kiv server stays closed until the work under way on it finishes. "
                                               "Then choose Repair Managed Runtime below to bring it back.");
    const QString wayBack = QStringLiteral("Choose Repair Managed Runtime below to bring the Kiv server back.");
    // Runs one operation from request to idle: the command succeeds with the given message, then a
    // healthy status arrives. A failed assertion in here returns from the lambda, not from the
    // test.
    auto operate = [&](const QString& command, const QString& message) {
        model().operations().perform(command);
        answer(command, ScriptedHelperRunner::success({}, message));
        answer("status", statusReply(healthy));
        ASSERT_TRUE(processEventsUntil([&] { return !model().core().busy(); }));
        settle();
    };
    operate("start", started);
    EXPECT_THAT(texts(notice), testing::Contains(started));

    // No operation is run here; the degraded state arrives through a plain status refresh, as it
    // would after a change made outside the app.
    model().statusRefresh().refresh(true);
    answer("status", statusReply(degraded));
    settle();
    // Restart and Stop are gone in the degraded state, and Update Server stays but is disabled.
    EXPECT_EQ(buttonTitles(controls), QStringList{"Update Server"});
    EXPECT_FALSE(button(controls, "Update Server")->isEnabled());
    EXPECT_THAT(texts(controls), testing::Contains(waitForWork));
    EXPECT_THAT(texts(notice), testing::Not(testing::Contains(started)));

    // Nothing but the sync flag changes, so the advice must move from waiting for the work to
    // choosing Repair at once.
    degraded.insert("meetingSyncActive", JSONValue(false));
    model().statusRefresh().refresh(true);
    answer("status", statusReply(degraded));
    settle();
    EXPECT_THAT(texts(controls), testing::Contains(wayBack));
    EXPECT_THAT(texts(controls), testing::Not(testing::Contains(waitForWork)));

    // The healthy reply inside operate() is what brings the lifecycle buttons back and removes the
    // advice; the repair's own message goes to the notice line.
    operate("repair", QStringLiteral("Managed runtime repaired"));
    EXPECT_EQ(buttonTitles(controls), (QStringList{"Restart", "Stop", "Update Server"}));
    EXPECT_THAT(texts(controls), testing::Not(testing::Contains(wayBack)));
    EXPECT_THAT(texts(notice), testing::Contains(QString("Managed runtime repaired")));
}

TEST_F(StatusViewsTest, detachedViewsOnlyReportTheirButtons) {
    // Built without a model, so the card has no status to follow and shows just the elements
    // handed to it on the next line.
    StatusCardView card;
    card.setElements({StatusButtonLine{std::nullopt, StatusCardButton{"Run sync now", StatusControlSize::small, true,
                                                                      {StatusCardAction::Kind::runMeetingSyncNow, {}}}}});
    card.show();
    QList<StatusCardAction> actions;
    QObject::connect(&card, &StatusCardView::actionTriggered, &card, [&](const StatusCardAction& action) { actions << action; });
    button(card, "Run sync now")->click();
    // The click comes out as a signal, and the helper is not called even though the action is a
    // sync that a card with a model would run.
    EXPECT_EQ(actions.size(), 1);
    EXPECT_EQ(helper.callCount(), 0);
}

}  // namespace

namespace {

// The columns, left to right, in which `text` drawn in `font` leaves ink in the rows where a full
// stop alone leaves ink: at the baseline, where a slash's foot and a dot after it meet.
QList<bool> statusViewsBaselineInk(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // Text is drawn from x = 4, so the 8 extra columns leave about 4 clear on each side. The
    // baseline lies at 2 plus the ascent, which splits the 4 extra rows in the same way.
    const QSize size(metrics.horizontalAdvance(text) + 8, metrics.height() + 4);
    // Both drawings use the same image size and starting point, so a row number found in the dot's
    // image means the same height in the text's image.
    auto draw = [&](const QString& shown) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, 2 + metrics.ascent()), shown);
        return image;
    };
    const QImage dot = draw(QStringLiteral("."));
    const QImage drawn = draw(text);
    QList<int> dotRows;
    // Collects the rows in which the lone dot has a pixel darker than gray level 160. The break
    // adds each row once, and fainter antialiased edges do not count as ink.
    for (int y = 0; y < dot.height(); ++y)
        for (int x = 0; x < dot.width(); ++x)
            if (qGray(dot.pixel(x, y)) < 160) {
                dotRows.append(y);
                break;
            }
    // A column counts as inked if it is dark in at least one of the dot's rows; strokes higher up,
    // such as the upper part of a slash, are ignored.
    QList<bool> ink(drawn.width(), false);
    for (int x = 0; x < drawn.width(); ++x)
        for (int y : dotRows)
            if (qGray(drawn.pixel(x, y)) < 160) ink[x] = true;
    return ink;
}

}  // namespace

// At the panel's size the font kerns a dot under the slash before it, so a hidden folder's name
// (".kiv-glasses") lost its dot in "Looked in:" and in the hint; the dot must stand clear.
// A label given the width it asks for holds its text on one line: its width is the one Qt's text
// layout, which wraps the text when it is drawn, needs, not an integer advance a pixel short of it.
TEST(PanelLabelWidth, aLabelAtTheWidthItAsksForHoldsItsTextOnOneLine) {
    // Each font carries a name next to its type so that a failure can say which one was too
    // narrow.
    const struct {
        const char* font;
        QFont type;
    } fonts[] = {{"row", panel_type::row()}, {"row value", panel_type::rowValue()}, {"caption", panel_type::caption()}};
    const char* texts[] = {"Adaptive replay", "Raw replay",    "Audio cleanup",    "On \u00B7 preemptible",
                           "Running \u00B7 managed", "Verified direct PID", "1843 memories \u00B7 57 threads",
                           "Scheduled",       "Large-v3",      "Not installed"};
    for (const auto& font : fonts) {
        for (const char* text : texts) {
            // The texts are narrow literals that contain non-ASCII characters such as the middle
            // dot, so they are decoded as UTF-8 explicitly.
            PanelLabel label(QString::fromUtf8(text), font.type, PanelTone::primary);
            const int oneLine = QFontMetrics(label.font()).lineSpacing();
            // If the width asked for fell even slightly short, the last word would wrap and the
            // height would be two lines instead of one. The expected line height is taken from the
            // label's own font.
            EXPECT_EQ(label.heightForWidth(label.sizeHint().width()), oneLine) << text << " in the " << font.font << " font";
        }
    }
}

TEST_F(StatusViewsTest, aHiddenFoldersDotStandsClearOfTheSlashBeforeIt) {
    // Neither store is available, and the same hidden folder is given as suggestion and as
    // candidate, so its path appears in both the hint and the "Looked in:" line.
    const JSONObject details{{"contextBrowserSupported", JSONValue(true)},
                             {"memoryAvailable", JSONValue(false)},
                             {"threadsAvailable", JSONValue(false)},
                             {"contextSuggestedRoot", "/home/ada/.kiv-glasses/context"},
                             {"contextCandidateRoots", JSONValue(JSONArray{JSONValue("/home/ada/.kiv-glasses/context")})}};
    StatusCardView card(model());
    card.resize(380, 900);
    card.show();
    publish(details);
    int checked = 0;
    for (PanelLabel* label : card.findChildren<PanelLabel*>()) {
        // Both texts shorten the path to its last two pieces, which still leaves "/.kiv-glasses"
        // in them to search for.
        if (!label->isVisible() || !label->fullText().contains(QStringLiteral("/.kiv-glasses"))) continue;
        SCOPED_TRACE(label->fullText().toStdString());
        ++checked;
        // Draws just the slash and the dot in the label's own font, so that no other letter adds
        // ink to the rows being measured.
        const QList<bool> ink = statusViewsBaselineInk(QStringLiteral("/."), label->font());
        // Two runs of ink, the slash's foot and the dot, and the clear columns between them.
        QList<int> gaps;
        // Minus one means that no ink has been met yet, which keeps the left margin from being
        // counted. The right margin is never appended either, because no ink follows it.
        int clear = -1;
        for (qsizetype x = 0; x < ink.size(); ++x) {
            if (ink[x]) {
                // With ink in columns 4 and 7 alone, clear goes to 0 at 4, rises to 2 over columns
                // 5 and 6, and 2 is appended at 7. Neighbouring inked columns leave clear at 0 and
                // add no gap.
                if (clear > 0) gaps.append(clear);
                clear = 0;
            } else if (clear >= 0) {
                ++clear;
            }
        }
        // Must stop the test here, because the next line reads the first gap; a slash and dot that
        // touch form one run and leave the list empty.
        ASSERT_EQ(gaps.size(), 1) << "the slash's foot and the dot touch";
        EXPECT_GE(gaps.first(), 2) << "a dot one pixel from the slash's foot cannot be seen at the panel's size";
    }
    // Without this count the test would pass with nothing measured if the labels were renamed or
    // hidden.
    EXPECT_EQ(checked, 2) << "the hint and the places looked in";
}

// A refresh of today's messages that the server refused posts its failure in the notice line: it
// reads as a failure, not in the green of success, and it goes once the server is down, when it
// would no longer be true.
TEST_F(StatusViewsTest, aFailureInTheNoticeLineIsDrawnAsOneAndGoesWithTheServer) {
    publish(JSONObject{{"running", JSONValue(true)}, {"runtimeState", "managedHealthy"}, {"installed", JSONValue(true)}});
    PanelNoticeLine view(model());
    view.show();
    const QString refused = QStringLiteral("The server could not list today's messages (HTTP 500)");
    model().recentTurns().refreshRecentMessages();
    answer(QStringLiteral("recent-messages"), refusal(refused));
    settle();
    // Looked up by its full text, because the tone has to be read from the label that shows the
    // refusal and not from another one in the view.
    PanelLabel* line = nullptr;
    for (PanelLabel* label : view.findChildren<PanelLabel*>())
        if (label->isVisible() && label->fullText() == refused) line = label;
    // Guards the pointer used on the next line, and prints the texts that were visible instead.
    ASSERT_NE(line, nullptr) << texts(view).join(" | ").toStdString();
    EXPECT_EQ(line->tone(), PanelTone::red);

    // A plain string set as the notice is drawn as a success; CoreNotice::failed below is what
    // marks a text as a failure.
    model().core().notice.set(QStringLiteral("Saved"));
    settle();
    for (PanelLabel* label : view.findChildren<PanelLabel*>())
        if (label->isVisible() && label->fullText() == "Saved") EXPECT_EQ(label->tone(), PanelTone::green);

    // The failure is put back because "Saved" has replaced it, so that the coming status reply has
    // a failure to clear.
    model().core().notice.set(CoreNotice::failed(refused));
    answerFollowUpsAutomatically();
    model().statusRefresh().refresh(true);
    answer(QStringLiteral("status"), statusReply(JSONObject{{"running", JSONValue(false)}, {"runtimeState", "stopped"}}));
    settle();
    // The notice must be gone from the model itself, not merely hidden by the view, which the next
    // line checks separately.
    EXPECT_FALSE(model().core().notice.get());
    EXPECT_FALSE(texts(view).contains(refused));
}
