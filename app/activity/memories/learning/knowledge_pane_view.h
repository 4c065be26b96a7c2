#pragma once
// The Knowledge view of the Memories section: the section header with the graph's headline and
// Refresh, the entity search bar, and below it the results while a query is active, else the
// Sync card with a footnote. A result opens its entity in the window's detail column.

#include <QWidget>

#include "activity/memories/learning/knowledge_pane_rules.h"

class ActivityWindowHost;
class ControllerModel;
class KnowledgeSyncCard;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
struct GraphEntity;

// The search field bound to the knowledge query; each change schedules the search.
class KnowledgeSearchBar : public QWidget {
    Q_OBJECT
public:
    explicit KnowledgeSearchBar(ControllerModel& model, QWidget* parent = nullptr);
    void sync();
    QLineEdit* field() const { return field_; }
    QToolButton* clearButton() const { return clear_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControllerModel& model_;
    QLineEdit* field_;
    QToolButton* clear_;
    bool syncing_ = false;
};

class KnowledgePaneView : public QWidget {
    Q_OBJECT
public:
    KnowledgePaneView(ControllerModel& model, ActivityWindowHost& host, QWidget* parent = nullptr);

    KnowledgeSearchBar* searchBar() const { return search_; }

private:
    // The header's line: the graph's status, or the search's count while a query is active.
    QString headline() const;
    void renderHeader();
    GraphResultsLook resultsLook() const;
    // What the body draws: the idle content, or the results' look and their rows.
    QString drawnBodyKey() const;
    void renderBody();
    QWidget* buildResults();
    QWidget* buildIdle();
    QWidget* buildRow(const GraphEntity& entity, QWidget* parent);
    void openHit(const GraphEntity& entity);

    ControllerModel& model_;
    ActivityWindowHost& host_;
    QVBoxLayout* column_;
    QWidget* header_ = nullptr;
    KnowledgeSearchBar* search_;
    QWidget* body_ = nullptr;
};
