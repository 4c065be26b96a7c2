#pragma once
// One knowledge-graph entity in the detail column: name, subtitle, descriptions, relationships by
// weight, neighbour chips, the memories that mention it, its passages and its source line, with
// "Copy context". A relationship or a chip opens that entity in the same pane; a memory row hands
// its record on. The pane loads nothing itself; its only state is the three expand flags.

#include <QWidget>
#include <functional>

#include "models/memories/context_record.h"

class ActivityWindowHost;
class ControllerModel;
class QVBoxLayout;
struct ContextSearchHit;
struct GraphEntity;
struct GraphRelationship;

class GraphEntityPane : public QWidget {
    Q_OBJECT
public:
    // Without `onOpenMemory` the memory rows are disabled.
    GraphEntityPane(ControllerModel& model, bool showsBackButton,
                    std::function<void(const ContextRecord&)> onOpenMemory, QWidget* parent = nullptr);
    // As the Activity window shows it: no back button of its own, memories opened through the shell.
    GraphEntityPane(ControllerModel& model, ActivityWindowHost& host, QWidget* parent = nullptr);

    void render();

private:
    QWidget* buildHeader();
    QWidget* buildContent(const GraphEntity& entity);
    QWidget* section(const QString& title, QWidget* content, QWidget* parent);
    QWidget* descriptions(const GraphEntity& entity, QWidget* parent);
    QWidget* relationships(const GraphEntity& entity, QWidget* parent);
    QWidget* relationshipRow(const GraphRelationship& relationship, const GraphEntity& entity, QWidget* parent);
    QWidget* mentions(QWidget* parent);
    QWidget* mentionRow(const ContextSearchHit& hit, QWidget* parent);
    QWidget* passages(QWidget* parent);
    QWidget* flipButton(const QString& title, bool& flag, QWidget* parent);

    ControllerModel& model_;
    bool showsBackButton_;
    std::function<void(const ContextRecord&)> onOpenMemory_;
    bool showAllRelationships_ = false;
    bool showAllMentions_ = false;
    bool showAllDescriptions_ = false;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

// Opens a mentioning memory the way the window does: the entity closes, All memories shows the record.
std::function<void(const ContextRecord&)> graphOpenMemoryLink(ActivityWindowHost& host);
