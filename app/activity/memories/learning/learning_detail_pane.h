#pragma once
// One learning event in the detail column: title, kind line and identifier, the source excerpt,
// the store record in the form its type calls for, the expected effect and the evidence, then
// "Copy context" (optionally with the open knowledge entity), "Explore in graph" and the copy
// note; a failed fetch shows in amber below. The event shown stays while its record loads.
// Its only state is the "Include related knowledge" checkbox.

#include <QWidget>
#include <functional>

#include "models/memories/learning_event.h"

class ActivityWindowHost;
class ControllerModel;
class QCheckBox;
class QVBoxLayout;

class LearningDetailPane : public QWidget {
    Q_OBJECT
public:
    struct Links {
        // Opens the memory record a bot-memory event came from; absent: no "Open source record".
        std::function<void(const LearningEvent&)> openSource;
        // Explores a term in the knowledge graph; absent: no "Explore in graph".
        std::function<void(const QString&)> exploreInGraph;
    };

    LearningDetailPane(ControllerModel& model, bool showsBackButton, Links links, QWidget* parent = nullptr);
    // As the Activity window shows it: no back button of its own, the links through the shell's moves.
    LearningDetailPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent = nullptr);

    // The term "Explore in graph" hands on: the category when it says more than the scope, else the
    // first four space-separated words of the title (the title unchanged when it has none).
    static QString exploreTerm(const LearningEvent& event);

    void render();
    bool includeGraph() const { return includeGraph_; }
    QCheckBox* includeGraphBox() const { return includeBox_; }

private:
    QWidget* buildHeader();
    QWidget* buildEvent(const LearningEvent& event);
    QWidget* buildActions(const LearningEvent& event);

    ControllerModel& model_;
    bool showsBackButton_;
    Links links_;
    bool includeGraph_ = false;
    QCheckBox* includeBox_ = nullptr;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

// The pane's links bound to the window: each closes the detail and moves the Memories section.
LearningDetailPane::Links learningDetailLinks(ActivityWindowHost& host);
