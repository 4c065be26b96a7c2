#pragma once
// The Speakers section's part of the Activity window: its route flags (a voice of the directory is
// selected, a speaker review is open or loading), the review and list calls and loads the shell
// asks for, the home card's count, the breadcrumb's meeting title, the section body with its
// header, the voice detail pane, the held-naming overlay's sheets, and the 45-second peek for new meetings as its window task. The
// speaker review pane itself joins separately.

#include <QObject>
#include <memory>

#include "activity/activity_feature.h"
#include "activity/speakers/speaker_peek.h"

class SpeakersFeature final : public ActivityFeature {
public:
    explicit SpeakersFeature(ControllerModel& model);
    ~SpeakersFeature() override;
    static ActivityFeatureFactory factory();

    ActivitySection section() const override { return ActivitySection::speakers; }
    void attach(ActivityWindowHost& host) override;
    void fillRouteFlags(const ActivityWindowState& state, ActivityRouteFlags& flags) const override;
    bool perform(const ActivityCall& call, const std::function<void()>& done) override;
    std::optional<bool> listIsEmpty(ActivityList list) const override;
    void fillHomeFacts(ActivityHomeFacts& facts) const override;
    bool listShowsFailure(const ActivityWindowState& state) const override;
    void fillDetailFacts(const ActivityWindowState&, ActivityDetailFacts& facts) const override;
    std::optional<QString> nextUnnamedReview(const QString& afterSessionID) const override;
    bool heldNamingShowReview() const override;
    bool heldVoiceBusy() const override;
    QWidget* heldNamingSheet(ActivityWindowHost& host) override;
    QWidget* detailPane(ActivityContentKind kind, ActivityWindowHost& host) override;
    QWidget* listBody(ActivityWindowHost& host) override;
    std::optional<ActivitySectionHeaderArguments> listHeader(ActivityWindowHost& host) override;
    QString windowTaskKey(const ActivityWindowState& state) const override;
    void restartWindowTask(const ActivityWindowState& state) override;

private:
    ControllerModel& model_;
    ActivityWindowHost* host_ = nullptr;
    SpeakerPeekTask peek_;
    // The context of the connections that redraw the window.
    std::unique_ptr<QObject> watcher_;
};
