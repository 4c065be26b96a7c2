#pragma once
// The Activity window with every section's feature, as the tests of what all sections do build it
// (the Memories surface drawn natively), and the texts it shows.

#include <QLabel>
#include <QStringList>
#include <memory>

#include "activity/activity_window.h"
#include "activity/meetings/meetings_feature.h"
#include "activity/memories/memories_feature.h"
#include "activity/messages/messages_feature.h"
#include "activity/sessions/sessions_feature.h"
#include "activity/sessions/sessions_widgets.h"
#include "activity/speakers/speakers_feature.h"
#include "activity/tasks/tasks_feature.h"
#include "design/buttons/kiv_button.h"

inline std::unique_ptr<ActivityWindow> everySectionWindow(ControllerModel& model) {
    ActivityFeatures features;
    features.add(std::make_unique<MessagesFeature>(model));
    MemoriesSurfaceParts native;
    native.page = [] { return std::optional<QUrl>(); };
    features.add(std::make_unique<ContextSectionFeature>(model, ActivitySection::memories, native));
    features.add(std::make_unique<ContextSectionFeature>(model, ActivitySection::threads));
    features.add(std::make_unique<TasksFeature>(model));
    features.add(std::make_unique<MeetingsFeature>(model));
    features.add(std::make_unique<SessionsFeature>(model));
    features.add(std::make_unique<SpeakersFeature>(model));
    auto window = std::make_unique<ActivityWindow>(model, std::move(features));
    window->resize(920, 680);
    return window;
}

// The labels (a session text whole) and buttons the window shows, in the order they were made.
inline QStringList visibleWindowTexts(const QWidget& window) {
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window)) continue;
        const auto* text = qobject_cast<const SessionsText*>(label);
        texts << (text ? text->fullText() : label->text());
    }
    for (const KivButton* button : window.findChildren<KivButton*>())
        if (button->isVisibleTo(&window)) texts << button->text();
    return texts;
}
