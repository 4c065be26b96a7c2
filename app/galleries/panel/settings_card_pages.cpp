// The settings card pages: morning brief (waiting, load error, editing), domains, fences, doctor,
// utilities (defaults, every row, busy), the session pet card (off, on, expanded, the characters'
// catalog states) and the Activity launcher (numbers, 99+, dot, legend, warning).
#include "galleries/panel/settings_card_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <functional>

#include "galleries/common/gallery_support.h"
#include "design/buttons/kiv_button.h"
#include "panel/activity_launcher.h"
#include "panel/control_panel.h"
#include "panel/state/control_panel_state.h"
#include "panel/settings/doctor_card.h"
#include "panel/settings/domains_card.h"
#include "panel/settings/fences_card.h"
#include "panel/settings/morning_brief_card.h"
#include "galleries/panel/pet_card_pages.h"
#include "panel/settings/utilities_card.h"

namespace {

// The width that is left for a card between the panel's two side paddings. A panel 300 wide with a
// padding of 10, for example, would leave 280.
constexpr int columnWidth = ControlPanel::panelWidth - 2 * ControlPanel::columnPadding;

// One captioned card on a page. The functions are kept and not their results, because each
// appearance needs a card, a model and a panel state of its own.
struct CardState {
    QString caption;
    // Returns a card without a parent; pageColumn hands it to its layout. It is called once per
    // appearance, so it must not keep anything from the call before.
    std::function<QWidget*(ControllerModel&, ControlPanelState&)> build;
    // What the page's own helper does differently, set before the card is built.
    std::function<void(GalleryModel&)> prepare = {};
};

// The name becomes the file's name and is read as Latin-1, while the title is read as UTF-8 and
// may contain characters such as the middle dot.
struct CardPage {
    const char* name;
    const char* title;
    QList<CardState> states;
};

// Lays more over base. Where both have a key, the value from more wins: {a: 1, b: 2} with {b: 3}
// gives {a: 1, b: 3}. The base is taken by value, so the caller's object does not change.
JSONObject with(JSONObject base, const JSONObject& more) {
    for (auto entry = more.cbegin(); entry != more.cend(); ++entry) base.insert(entry.key(), entry.value());
    return base;
}

// Built during static initialisation, before main creates the QApplication, so it may hold plain
// data only. The same goes for markedSignals below.
const JSONObject briefStatus{{"morningBriefSupported", JSONValue(true)},
                             {"morningBriefTime", "07:00"},
                             {"runtimeState", "managedHealthy"},
                             {"installed", JSONValue(true)}};

// A made-up reply with settings for the brief's editor. Its lists refer to each other by source
// id: the configured sources, the catalog that describes them, the last run's sections and the
// coverage. An id changed in one list has to be changed in the others too.
JSONObject briefSettings() {
    const JSONArray sources{
        JSONObject{{"id", "calendar"}, {"enabled", JSONValue(true)},
                   {"options", JSONObject{{"lookaheadDays", JSONValue(2)}, {"includeDeclined", JSONValue(false)}}}},
        JSONObject{{"id", "weather"}, {"enabled", JSONValue(true)}, {"options", JSONObject{{"city", "Berlin"}}}},
        JSONObject{{"id", "inbox"}, {"enabled", JSONValue(false)}},
    };
    // Each option is described by a type, and its value in the configuration has to fit:
    // lookaheadDays is an integer from 1 to 7 and is set to 2, includeDeclined is a boolean, and
    // city is a string. Inbox has no options in either list, so the page also shows a source
    // without any.
    const JSONArray catalog{
        JSONObject{{"id", "calendar"},
                   {"label", "Calendar"},
                   {"description", "Today's meetings and what to prepare."},
                   {"options", JSONObject{{"lookaheadDays", JSONObject{{"type", "integer"}, {"label", "Look ahead"},
                                                                       {"unit", "days"}, {"min", JSONValue(1)},
                                                                       {"max", JSONValue(7)}}},
                                          {"includeDeclined", JSONObject{{"type", "boolean"},
                                                                         {"label", "Include declined"}}}}}},
        JSONObject{{"id", "weather"},
                   {"label", "Weather"},
                   {"options", JSONObject{{"city", JSONObject{{"type", "string"}, {"label", "City"},
                                                              {"placeholder", "Where you wake up"}}}}}},
        JSONObject{{"id", "inbox"}, {"label", "Inbox"}, {"description", "Open replies that wait for you."}},
    };
    // The parts agree with each other. The next run at 06:00 UTC is 07:00 in Berlin in winter, the
    // configured time, and weather is unavailable both in the last run and in the coverage. One
    // run section has a label and the other only its id, so both forms occur.
    return {
        {"config", JSONObject{{"enabled", JSONValue(true)},
                              {"time", "07:00"},
                              {"timezone", "Europe/Berlin"},
                              {"days", JSONArray{JSONValue(1), JSONValue(2), JSONValue(3), JSONValue(4), JSONValue(5)}},
                              {"sources", sources},
                              {"updatedAt", "2026-01-04T20:00:00Z"}}},
        {"sources", catalog},
        {"status", JSONObject{{"nextRunAt", "2026-01-05T06:00:00.000Z"}}},
        {"runs", JSONArray{JSONObject{{"id", "r1"},
                                      {"status", "completed"},
                                      {"globalMsgNum", JSONValue(42)},
                                      {"sections", JSONArray{JSONObject{{"id", "calendar"}, {"state", "present"}},
                                                             JSONObject{{"id", "weather"}, {"label", "Weather"},
                                                                        {"state", "unavailable"}}}}}}},
        {"coverage", JSONObject{{"sources", JSONArray{JSONObject{{"id", "calendar"}, {"state", "ready"},
                                                                 {"summary", "Reads 2 calendars."}},
                                                      JSONObject{{"id", "weather"}, {"state", "unavailable"},
                                                                 {"summary", "No weather key configured."}}}}}},
    };
}

// Sets a status of only the four keys in briefStatus and then builds the card. Whatever a page
// wants to show of the brief itself goes into the model before this call. Used directly as a
// builder, with nothing set, it gives the waiting page.
QWidget* briefCard(ControllerModel& model, ControlPanelState&) {
    GalleryModel::setStatus(model, briefStatus);
    return new MorningBriefCard(model);
}

// The fixture status with the keys added that bring out the utilities card's rows. It serves two
// pages, so a change here shows on the busy page as well.
JSONObject everyRowStatus() {
    return with(GalleryModel::fixtureStatus(),
                {{"installed", JSONValue(true)},
                 {"runtimeState", "managedHealthy"},
                 {"managedContract", JSONValue(true)},
                 {"ownershipVerified", JSONValue(true)},
                 {"whisperReady", JSONValue(false)},
                 {"transcriptionRequestedTier", "max"},
                 {"backgroundJobsSupported", JSONValue(true)},
                 {"backgroundJobsEnabled", JSONValue(true)},
                 {"meetingPreviewSupported", JSONValue(true)},
                 {"threadAttachSupported", JSONValue(true)},
                 {"threadAttachEnabled", JSONValue(true)},
                 {"ollamaReady", JSONValue(true)},
                 {"ollamaConfiguredModel", "mistral:7b"},
                 {"videoUploadV2Supported", JSONValue(true)},
                 {"videoUploadV2Receiving", JSONValue(1)},
                 {"idleMetalHqSupported", JSONValue(true)},
                 {"adaptiveAudioCleanupSupported", JSONValue(true)},
                 {"activeTranscriptionSessions", JSONValue(1)},
                 {"contextScriptsDirectory", "/Users/mara/Kiv/scripts"}});
}

QWidget* utilitiesCard(ControllerModel& model, ControlPanelState& state, bool openAdvanced) {
    // The drafts are worked out from the model's current status, so a page that wants a status
    // must set it before calling this function. The page of defaults sets none and gets drafts
    // from the status a new model starts with.
    state.drafts.set(draftsOnAppearance(state.drafts.get(), model.core().status.get()));
    auto* card = new UtilitiesCard(model, state);
    // Opens the section the way a user does, by a click. The button is found among all the card's
    // descendants by its visible text, so a new label on the button has to be entered here too;
    // otherwise nothing is clicked and the section stays closed.
    if (openAdvanced)
        for (KivButton* button : card->findChildren<KivButton*>())
            if (button->text() == QLatin1String("Advanced")) button->click();
    return card;
}

// Sets the marks and the error independently of each other, so a page can show old marks together
// with a warning. An empty reply stands for a launcher that has no marks yet.
QWidget* launcher(ControllerModel& model, const JSONObject& reply, std::optional<QString> error) {
    model.activitySignals().activitySignals.set(ActivitySignals(reply));
    model.activitySignals().activitySignalsError.set(std::move(error));
    // The callback for opening a section does nothing, since nobody clicks in a picture.
    return new ActivityLauncher(model, [](std::optional<ActivitySection>) {});
}

JSONObject mark(std::optional<qint64> needsYou, const char* newest) {
    JSONObject object{{"source", "server"}, {"newest", newest}};
    // Without a value the key is left out altogether, which is different from a count of 0.
    if (needsYou) object.insert("needsYou", JSONValue(*needsYou));
    return object;
}

// Covers the kinds of mark on one picture: messages and tasks have small counts, meetings has 120
// and so goes past 99, and speakers and sessions have no count, only a newest time.
const JSONObject markedSignals{
    {"messages", mark(3, "")},
    {"speakers", mark(std::nullopt, "2026-01-05T09:00:00Z")},
    {"meetings", mark(120, "2026-01-05T09:00:00Z")},
    {"sessions", mark(std::nullopt, "2026-01-05T09:00:00Z")},
    {"tasks", mark(2, "")},
    {"legend", "Number = needs you \u00B7 Dot = new since you last opened it"},
};

// The table of pages, in the order they are saved. Its builders capture nothing and get all they
// work on as arguments, so the light and the dark column can each run them without affecting the
// other.
QList<CardPage> settingsCardPages() {
    return {
        {"card-morning-brief", "Morning brief card · waiting, load error, editing",
         {{QStringLiteral("waiting"), briefCard},
          {QStringLiteral("load error"),
           [](ControllerModel& model, ControlPanelState& state) {
               // State and message share one string: the prefix "error:" and then the text to
               // show.
               model.morningBrief().morningBriefState.set(
                   QStringLiteral("error:Could not reach the glasses server. Check that it is running, then try again."));
               return briefCard(model, state);
           }},
          {QStringLiteral("editing, sources open"),
           [](ControllerModel& model, ControlPanelState& state) {
               // The made-up reply goes through the same type's decode, so the settings have to
               // keep the shape that decode reads.
               model.morningBrief().morningBrief.set(MorningBriefSettings::decode(briefSettings()));
               // The cast holds because briefCard creates a MorningBriefCard; if that function
               // returned the card inside another widget, the cast would be wrong.
               auto* card = static_cast<MorningBriefCard*>(briefCard(model, state));
               // The settings are in the model by now, so the draft can be filled from them before
               // the sources are opened.
               card->syncMorningBriefDraft(true);
               card->setSourcesExpanded(true);
               return card;
           }}}},
        {"card-domains-fences-doctor", "Domains, fences and doctor cards",
         {{QStringLiteral("domains"),
           [](ControllerModel& model, ControlPanelState&) {
               // One plain name and one with an underscore, so the page shows how a derived label
               // treats both.
               model.domains().domainOptions.set({DomainOption::derived("personal"), DomainOption::derived("client_work")});
               auto* card = new DomainsCard(model);
               card->syncDomainsDraft(true);
               return card;
           }},
          {QStringLiteral("fences"),
           [](ControllerModel& model, ControlPanelState&) {
               FenceRecord codex;
               codex.target = QStringLiteral("codex:thread-1");
               codex.provider = QStringLiteral("codex");
               codex.fencedAt = 1'767'600'000'000.0;
               // Only the target is set here, so this row shows a fence without a provider or a
               // time next to one that has both.
               FenceRecord unnamed;
               unnamed.target = QStringLiteral("thread-2");
               model.fences().fenceRecords.set({codex, unnamed});
               // The degraded mark and the release note are set together with the records, so one
               // picture shows the list and both messages.
               model.fences().fenceDegraded.set(true);
               model.fences().fenceReleaseNote.set(FenceState::confirmationNote);
               return new FencesCard(model);
           }},
          {QStringLiteral("doctor"), [](ControllerModel& model, ControlPanelState&) {
               // One check is ok, one is a warning and two are errors. The errors differ in their
               // detail: one is a bare code, the other a full sentence.
               model.core().doctorChecks.set({DoctorCheck("Server", "ok", "Running 6.43.0 on port 3141"),
                                              DoctorCheck("Whisper", "warning", "The large model is still loading."),
                                              DoctorCheck("Runtime ownership", "error", "ownerConflict"),
                                              DoctorCheck("Pairing token", "error", "The token file is missing.")});
               return new DoctorCard(model);
           }}}},
        {"card-utilities-defaults", "Utilities card · before the first status",
         {{QStringLiteral("defaults"),
           [](ControllerModel& model, ControlPanelState& state) { return utilitiesCard(model, state, false); }}}},
        {"card-utilities-every-row", "Utilities card · every row, one live session, Advanced open",
         {{QStringLiteral("every row"),
           [](ControllerModel& model, ControlPanelState& state) {
               GalleryModel::setStatus(model, everyRowStatus());
               // The status names mistral:7b as the configured model, and it is in neither of
               // these tags, so the page shows a choice that the list does not contain.
               model.localModels().ollamaTags.set({QStringLiteral("llama3:8b"), QStringLiteral("qwen2.5:7b")});
               model.localModels().ollamaTagsState.set(QStringLiteral("daemon_down"));
               model.core().notice.set(OperationRunner::reportCopiedNotice);
               return utilitiesCard(model, state, true);
           }}}},
        {"card-utilities-busy", "Utilities card · while an operation runs",
         {{QStringLiteral("busy"), [](ControllerModel& model, ControlPanelState& state) {
               GalleryModel::setStatus(model, everyRowStatus());
               // Begins an operation and does not end it, so the card is built while the model
               // counts as busy. The model belongs to this one card, so no other page is held up.
               model.core().tryBeginOperation();
               return utilitiesCard(model, state, false);
           }}}},
        {"card-pet-settings", "Session pet card · off, on, expanded with Custom size and state sprites",
         {{QStringLiteral("off"), pet_card_pages::off},
          {QStringLiteral("on, collapsed, calm motion"), pet_card_pages::onCollapsed},
          {QStringLiteral("on, expanded: Custom size, state sprites"), pet_card_pages::expandedSizeAndSprites}}},
        {"card-pet-characters", "Session pet card · characters: loading, unavailable, saved list",
         {{QStringLiteral("first catalog load"), pet_card_pages::catalogLoading},
          {QStringLiteral("catalog unavailable, nothing matches"), pet_card_pages::catalogUnavailable,
           pet_card_pages::refuseCatalog},
          {QStringLiteral("saved list with thumbnails"), pet_card_pages::catalogStale}}},
        {"card-activity-launcher", "Activity launcher · marks, 99+, dot, legend and warning",
         {{QStringLiteral("no marks yet"),
           [](ControllerModel& model, ControlPanelState&) { return launcher(model, {}, std::nullopt); }},
          {QStringLiteral("numbers, 99+, dots and legend"),
           [](ControllerModel& model, ControlPanelState&) { return launcher(model, markedSignals, std::nullopt); }},
          {QStringLiteral("last marks kept, load failed"), [](ControllerModel& model, ControlPanelState&) {
               // Passes the same marks as the page before it, now with an error, to show that the
               // warning appears beside the marks and does not replace them.
               return launcher(model, markedSignals,
                               QStringLiteral("Could not reach the glasses server. Check that it is running, then "
                                              "try again before the marks come back."));
           }}}},
    };
}

// One appearance's column of a page: each state captioned, on a model and panel state of its own.
QWidget* pageColumn(KivAppearance appearance, const CardPage& page, std::vector<std::unique_ptr<GalleryModel>>& models,
                    std::vector<std::unique_ptr<ControlPanelState>>& states) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(10);
    for (const CardState& state : page.states) {
        // The vectors own the model and the panel state on the heap, so both references stay valid
        // while later states make the vectors grow.
        GalleryModel& gallery = *models.emplace_back(std::make_unique<GalleryModel>());
        ControlPanelState& panelState = *states.emplace_back(std::make_unique<ControlPanelState>());
        layout->addWidget(gallery::caption(state.caption));
        // An empty std::function throws when it is called, and most states leave this one empty.
        // It comes before the build because a refused request has to be settled by the time the
        // card is created.
        if (state.prepare) state.prepare(gallery);
        QWidget* card = state.build(gallery.model(), panelState);
        // Outside the panel nothing else holds a card to the panel's column, so the width is fixed
        // here.
        card->setFixedWidth(columnWidth);
        layout->addWidget(card);
    }
    // Takes up any height left over, so the cards stay together at the top instead of being spread
    // out.
    layout->addStretch(1);
    return gallery::appearancePanel(appearance, column);
}

}  // namespace

// Saves one picture per page and returns false if any save failed. The models go into the caller's
// vector and so live on after the return, while the panel states are local and end with this
// function.
bool saveSettingsCardPages(const QString& folder, std::vector<std::unique_ptr<GalleryModel>>& models) {
    // Outlives the pages, whose cards follow it.
    std::vector<std::unique_ptr<ControlPanelState>> states;
    bool allSaved = true;
    for (const CardPage& page : settingsCardPages()) {
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The page is deleted at the end of each round, so its cards are gone before the panel
        // states and models they follow.
        std::unique_ptr<QWidget> shown(gallery::titledPage(QString::fromUtf8(page.title), pair));
        for (const KivAppearance appearance : {KivAppearance::light, KivAppearance::dark})
            row->addWidget(pageColumn(appearance, page, models, states));
        // The save comes first in the expression, so a failed page does not keep the later ones
        // from being written.
        allSaved = gallery::savePage(shown.get(), folder, QString::fromLatin1(page.name)) && allSaved;
    }
    return allSaved;
}
