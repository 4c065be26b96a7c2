#pragma once
// The Messages section's part of the Activity window: its route flags (a media preview open, the
// selected turn still listed), closing the media preview and the archive's day and chat and
// loading today's turns and the archive's chats and messages for the shell's calls, the list body
// and its header, the message and media details, the archive's day and chat details, and the
// breadcrumb and home facts.

#include <QObject>
#include <memory>

#include "activity/activity_feature.h"
#include "activity/messages/list/messages_list_view.h"

// The archive's views, built by their own files and handed in here: the pane of the Archive tab
// and the panes of an open day and an open chat. A missing one leaves the section's empty state;
// tests may hand in others.
struct MessagesArchiveViews {
    MessagesViewFactory archivePane;
    MessagesViewFactory dayPane;
    MessagesViewFactory chatPane;
};
// The archive pane, day view and chat view of the section.
MessagesArchiveViews messagesArchiveViews();

class MessagesFeature final : public ActivityFeature {
public:
    explicit MessagesFeature(ControllerModel& model, MessagesArchiveViews archive = messagesArchiveViews());
    ~MessagesFeature() override;
    // For the window's registration.
    static ActivityFeatureFactory factory(MessagesArchiveViews archive = messagesArchiveViews());

    ActivitySection section() const override { return ActivitySection::messages; }
    void attach(ActivityWindowHost& host) override;
    void fillRouteFlags(const ActivityWindowState& state, ActivityRouteFlags& flags) const override;
    bool perform(const ActivityCall& call, const std::function<void()>& done) override;
    std::optional<bool> listIsEmpty(ActivityList list) const override;
    void fillHomeFacts(ActivityHomeFacts& facts) const override;
    bool listShowsFailure(const ActivityWindowState& state) const override;
    void fillDetailFacts(const ActivityWindowState& state, ActivityDetailFacts& facts) const override;
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost& host) override;
    QWidget* listBody(ActivityWindowHost& host) override;
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost& host) override;

private:
    ControllerModel& model_;
    MessagesArchiveViews archive_;
    // The context of the connections that redraw the window.
    std::unique_ptr<QObject> watcher_;
};
