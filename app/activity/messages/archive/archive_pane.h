#pragma once
// The Archive tab's body: exactly one of a notice, the loading placeholder, the keyword hits
// (under the search-by-meaning section), that section alone, the empty state, or the archived
// days. A hit or a day opens that day. The pane starts no load and no search of its own; it
// follows the model's archive state.

#include <QWidget>

class ActivityWindowHost;
class QVBoxLayout;
enum class ArchivePaneState;

class ArchivePane : public QWidget {
    Q_OBJECT
public:
    explicit ArchivePane(ActivityWindowHost& host, QWidget* parent = nullptr);

    ArchivePaneState shownState() const { return shownState_; }

private:
    void render();
    QWidget* buildNotice(const QString& notice, bool routeAbsent);
    QWidget* buildList(bool hits);

    ActivityWindowHost& host_;
    QVBoxLayout* column_;
    QWidget* shown_ = nullptr;
    ArchivePaneState shownState_;
};
