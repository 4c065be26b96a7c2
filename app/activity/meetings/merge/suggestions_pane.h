#pragma once
// The Meetings section's suggestions pane: the header (title, Refresh or the busy indicator,
// Close, then the engine error block or the pipeline note), a divider, and one of five contents:
// the update state, the error with Retry, the first load, "Nothing to decide", or the open
// suggestions in two groups of row cards with their sides, evidence and answers. Each time it
// comes on screen it loads the suggestions, which its leaving the screen cancels.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <tuple>

#include "activity/meetings/merge/merge_pane.h"
#include "activity/meetings/merge/suggestions_pane_rules.h"
#include "models/meetings/meeting_suggestion.h"
#include "controller/core/model_follower.h"

class ControllerModel;
class KivButton;
class QVBoxLayout;

class MeetingSuggestionsPane final : public MergePane {
    Q_OBJECT
public:
    explicit MeetingSuggestionsPane(ControllerModel& model, bool autoLoads = true, QWidget* parent = nullptr);

    void render();
    // The shown button with that title; null when there is none.
    KivButton* button(const QString& title) const;
    // The name of the content state on screen ("routeAbsent", "error", "firstLoad", "nothingToDecide", "list").
    QString contentName() const { return contentName_; }

protected:
    void loadOnAppearance(HelperTask& task) override;

private:
    void renderHeaderNote();
    QWidget* buildContent();
    QWidget* buildEmptyState(const QString& title, const QString& detail, const QString& buttonTitle,
                             std::function<void()> action);
    QWidget* buildList();
    QWidget* buildGroup(const QString& title, const QList<MeetingSuggestion>& rows, QWidget* parent);
    QWidget* buildRow(const MeetingSuggestion& suggestion, bool showHeadline, QWidget* parent);
    QString contentKey() const;
    void renderContent();

    ControllerModel& model_;
    QVBoxLayout* column_;
    QVBoxLayout* headerColumn_;
    KivButton* refresh_;
    QWidget* spinner_;
    QWidget* note_ = nullptr;
    KivShownKey<std::tuple<SuggestionsHeaderNote, std::optional<QString>, bool>> shownNote_;
    QWidget* content_ = nullptr;
    QString contentName_;
};
