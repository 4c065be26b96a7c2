#pragma once
// The Memories and Threads record browser: the section header with its counts and Refresh, the
// search bar while the library is connected, and one body (search results, progress, an empty
// state or the record rows). It follows the model; a row or a hit opens its record in the
// window's detail pane.

#include <QFont>
#include <QWidget>

#include "activity/memories/context/context_list_rules.h"
#include "controller/core/model_follower.h"
#include "models/memories/context_record.h"
#include "models/memories/context_search_hit.h"

class ActivitySectionHeader;
class ActivityWindowHost;
class ControllerModel;
class KivRowCard;
class QComboBox;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class SessionsText;

// The platform's own face (the hit rows and captions use it, where the record rows use the
// design's), at `size` layout points like the design's fonts.
QFont contextSystemFont(double size, QFont::Weight weight = QFont::Normal, bool monospaced = false);

// The list's facts and the search's facts as the model holds them for the kind.
ContextListFacts contextListFacts(ControllerModel& model, const QString& kind);
ContextSearchFacts contextSearchFacts(ControllerModel& model, const QString& kind);
// Selects the record in the window, then opens it.
void openContextRow(ActivityWindowHost& host, const ContextRecord& record, const QString& kind);

// One record: glyph, title, subtitle and chevron on a row card (the id shows in its detail, where it is copied).
KivRowCard* contextRecordRow(const ContextRecord& record, ActivitySection section);
// One hit: glyph, title, snippet, the match capsule and chevron, no card.
class ContextHitRow : public QWidget {
    Q_OBJECT
public:
    ContextHitRow(const ContextSearchHit& hit, ActivitySection section, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The query field with its clear button, the "Recency" menu and the keyword-only caption.
class ContextSearchBar : public QWidget {
    Q_OBJECT
public:
    ContextSearchBar(ControllerModel& model, QString kind, QWidget* parent = nullptr);
    // Takes the model's query, order and caption without scheduling a search.
    void sync();

    QLineEdit* queryField() const { return field_; }
    QToolButton* clearButton() const { return clear_; }
    QComboBox* recencyMenu() const { return recency_; }
    SessionsText* caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ControllerModel& model_;
    QString kind_;
    QLineEdit* field_;
    QToolButton* clear_;
    QComboBox* recency_;
    SessionsText* caption_;
    bool syncing_ = false;
};

class ContextListView : public QWidget {
    Q_OBJECT
public:
    ContextListView(ControllerModel& model, ActivityWindowHost& host, QString kind, QWidget* parent = nullptr);

    ActivitySectionHeader* header() const { return header_; }
    ContextSearchBar* searchBar() const { return searchBar_; }
    QWidget* body() const { return body_; }

private:
    // What the body draws from: its kind, the search results' state, the records or the hits.
    struct DrawnBody {
        ContextListBody body;
        ContextSearchResults results;
        QList<ContextRecord> records;
        QList<ContextSearchHit> hits;
        bool operator==(const DrawnBody&) const = default;
    };

    // The header and search bar, which update in place.
    void followInPlace();
    DrawnBody drawnBodyKey() const;
    void renderBody();
    QWidget* buildBody(const ContextListBody& body);
    QWidget* buildRecords();
    QWidget* buildSearchResults();
    void replaceHeader(const ContextListFacts& facts);

    ControllerModel& model_;
    ActivityWindowHost& host_;
    QString kind_;
    QVBoxLayout* column_;
    ActivitySectionHeader* header_ = nullptr;
    KivShownKey<QString> shownHeader_;
    ContextSearchBar* searchBar_;
    QWidget* body_ = nullptr;
};
