// The Messages section's feature.
#include "activity/messages/messages_feature.h"

#include "activity/activity_window_host.h"
#include "activity/messages/archive/archive_chat_view.h"
#include "activity/messages/archive/archive_day_view.h"
#include "activity/messages/archive/archive_pane.h"
#include "activity/messages/list/media_detail_view.h"
#include "activity/messages/list/message_detail_pane.h"
#include "controller/controller_model.h"

namespace {

// Connects the shared model to the Activity window for the Messages section: it turns model state
// into route flags, facts and panes, and turns the shell's calls into model operations. After
// attach(), a change in the turns, the media or the archive tells the host, which can then ask for
// flags, facts and panes again. The selection is held by the window as an id, so the route flags,
// the breadcrumb facts and the message pane look the turn up again through this helper. The
// archive panes come from builders handed to the constructor.
std::optional<GlassesTurn> messagesFeatureTurn(ControllerModel& model, const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    // The match is returned as a copy, so callers may keep it after the model replaces its list.
    // An id that is no longer listed gives the same empty result as no selection.
    for (const GlassesTurn& turn : model.recentTurns().recentMessages.get())
        if (turn.id == *id) return turn;
    return std::nullopt;
}

}  // namespace

MessagesArchiveViews messagesArchiveViews() {
    MessagesArchiveViews views;
    // The builders read the window state when they are called, not when this set is made, so one
    // set serves successive selections.
    views.archivePane = [](ActivityWindowHost& host) -> QWidget* { return new ArchivePane(host); };
    views.dayPane = [](ActivityWindowHost& host) -> QWidget* {
        const std::optional<QString>& date = host.windowState().selectedArchiveDate;
        return date ? new ArchiveDayView(host, *date) : nullptr;
    };
    views.chatPane = [](ActivityWindowHost& host) -> QWidget* {
        const ActivityWindowState& state = host.windowState();
        // A chat is opened by its day and its id together; with either missing there is no pane.
        if (!state.selectedArchiveDate || !state.selectedArchiveChat) return nullptr;
        return new ArchiveChatView(host, *state.selectedArchiveDate, *state.selectedArchiveChat);
    };
    return views;
}

// The watcher exists only as the context of the connections made in attach(): destroying it with
// the feature disconnects them.
MessagesFeature::MessagesFeature(ControllerModel& model, MessagesArchiveViews archive)
    : model_(model), archive_(std::move(archive)), watcher_(std::make_unique<QObject>()) {}

MessagesFeature::~MessagesFeature() = default;

ActivityFeatureFactory MessagesFeature::factory(MessagesArchiveViews archive) {
    // The lambda holds its own copy of the builders and copies them again for each feature it
    // makes, so the factory can be called more than once.
    return [archive](ControllerModel& model) { return std::make_unique<MessagesFeature>(model, archive); };
}

void MessagesFeature::attach(ActivityWindowHost& host) {
    // A refresh that drops the selected turn, an opened or closed preview and the archive's loads
    // move the route, the breadcrumb and the home card.
    const auto redraw = [&host] { host.windowStateChanged(); };
    // The redraw keeps a reference to the host, so the host must stay alive as long as these
    // connections. A second attach() would add a second set, and each change would then redraw
    // twice.
    QObject::connect(&model_.recentTurns(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.media(), &ModelState::changed, watcher_.get(), redraw);
    QObject::connect(&model_.archive(), &ModelState::changed, watcher_.get(), redraw);
}

void MessagesFeature::fillRouteFlags(const ActivityWindowState& state, ActivityRouteFlags& flags) const {
    flags.mediaPreviewOpen = model_.media().selectedMediaPreview->has_value();
    // The flag is false both when nothing is selected and when the selected id has left the list,
    // for example after a refresh.
    flags.selectedTurnFound = messagesFeatureTurn(model_, state.selectedTurnID).has_value();
}

// Returns whether the operation belongs to this section. An unknown one returns false and leaves
// the callback uncalled, so the caller still has to deal with it.
bool MessagesFeature::perform(const ActivityCall& call, const std::function<void()>& done) {
    const auto finish = [&done] {
        if (done) done();
    };
    switch (call.operation) {
    case ActivityOperation::closeMediaPreview:
        model_.media().closeMediaPreview();
        finish();
        return true;
    case ActivityOperation::closeArchiveDay:
        model_.archive().closeArchiveDay();
        finish();
        return true;
    case ActivityOperation::closeArchiveChat:
        model_.archive().closeArchiveChat();
        finish();
        return true;
    // The archive's loads apply their replies on their own; the shell waits for neither.
    case ActivityOperation::loadArchiveChats:
        model_.archive().loadArchiveChats(call.argument);
        finish();
        return true;
    case ActivityOperation::loadArchiveMessages:
        model_.archive().loadArchiveMessages(call.argument, call.secondArgument.toLongLong());
        finish();
        return true;
    case ActivityOperation::refreshRecentMessages:
        // Both refreshes hand the callback to the model instead of calling it here; the first
        // argument is the only difference between the loud and the quiet one.
        model_.recentTurns().refreshRecentMessages(false, done);
        return true;
    case ActivityOperation::refreshRecentMessagesQuietly:
        model_.recentTurns().refreshRecentMessages(true, done);
        return true;
    default:
        return false;
    }
}

std::optional<bool> MessagesFeature::listIsEmpty(ActivityList list) const {
    // No value means that the list is not this section's to judge, which differs from false, "mine
    // and not empty".
    if (list != ActivityList::recentMessages) return std::nullopt;
    return model_.recentTurns().recentMessages->isEmpty();
}

void MessagesFeature::fillHomeFacts(ActivityHomeFacts& facts) const {
    facts.recentMessages = model_.recentTurns().recentMessages->size();
}

void MessagesFeature::fillDetailFacts(const ActivityWindowState& state, ActivityDetailFacts& facts) const {
    // Each fact is written only when its source exists; otherwise the field keeps what the caller
    // put there.
    if (const auto& preview = model_.media().selectedMediaPreview.get())
        facts.mediaPreviewLabel = preview->attachment.displayLabel();
    if (const std::optional<GlassesTurn> turn = messagesFeatureTurn(model_, state.selectedTurnID))
        facts.selectedTurnNumber = turn->no;
}

// Returns a new pane without a parent, which the caller has to take over, or null when the thing
// to show is gone or the kind belongs elsewhere.
QWidget* MessagesFeature::detailPane(ActivityContentKind kind, ActivityWindowHost& host) {
    switch (kind) {
    case ActivityContentKind::mediaDetail: {
        const auto& preview = model_.media().selectedMediaPreview.get();
        if (!preview) return nullptr;
        return new MediaDetailView(preview->attachment, preview->image);
    }
    case ActivityContentKind::messageDetail: {
        const std::optional<GlassesTurn> turn = messagesFeatureTurn(model_, host.windowState().selectedTurnID);
        if (!turn) return nullptr;
        return new MessageDetailPane(model_, *turn, model_.archive().archiveQuery.get());
    }
    // Calling an empty std::function throws, so a builder that was not handed in is checked first
    // and gives null.
    case ActivityContentKind::archiveDayDetail: return archive_.dayPane ? archive_.dayPane(host) : nullptr;
    case ActivityContentKind::archiveChatDetail: return archive_.chatPane ? archive_.chatPane(host) : nullptr;
    default: return nullptr;
    }
}

QWidget* MessagesFeature::listBody(ActivityWindowHost& host) {
    return new MessagesListView(host, archive_.archivePane);
}

std::optional<ActivitySectionHeaderArguments> MessagesFeature::listHeader(ActivityWindowHost& host) {
    return messagesHeader(host);
}

bool MessagesFeature::listShowsFailure(const ActivityWindowState&) const {
    const RecentGlassesStatus status = model_.recentTurns().recentGlassesStatus.get();
    return status == RecentGlassesStatus::serverStopped || status == RecentGlassesStatus::error;
}
