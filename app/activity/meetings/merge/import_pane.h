#pragma once
// The Meetings section's import pane: the header (title, Refresh or the busy indicator, Close,
// the import state's headline and guidance), then the update card, the pipeline card, or the
// Fireflies key and run cards, the error line, and always the merge engine row last. Each time it
// comes on screen it runs the full import load, which its leaving the screen cancels; its buttons'
// work is never cancelled.

#include <QWidget>

#include "activity/meetings/merge/merge_pane.h"

class ControllerModel;
class FirefliesKeyCard;
class ImportRunCard;
class KivButton;
class MeetingEngineStatusRow;
class MergeCard;
class SessionsText;

class MeetingImportPane final : public MergePane {
    Q_OBJECT
public:
    explicit MeetingImportPane(ControllerModel& model, bool autoLoads = true, QWidget* parent = nullptr);

    void render();
    FirefliesKeyCard* keyCard() const { return keyCard_; }
    ImportRunCard* runCard() const { return runCard_; }
    MeetingEngineStatusRow* engineRow() const { return engineRow_; }
    // The shown button with that title; null when there is none.
    KivButton* button(const QString& title) const;

protected:
    void loadOnAppearance(HelperTask& task) override;

private:
    MergeCard* buildRouteAbsentCard();
    MergeCard* buildPipelineCard();

    ControllerModel& model_;
    KivButton* refresh_;
    QWidget* spinner_;
    SessionsText* headline_;
    SessionsText* guidance_;
    KivButton* updateServer_ = nullptr;
    MergeCard* routeAbsent_;
    MergeCard* pipeline_;
    FirefliesKeyCard* keyCard_;
    ImportRunCard* runCard_;
    SessionsText* error_;
    MeetingEngineStatusRow* engineRow_;
};
