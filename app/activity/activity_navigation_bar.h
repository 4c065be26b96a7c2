#pragma once
// The strip at the top of the Activity window: the lockup, Home and Back, the breadcrumb that says
// where the user is, and whether the server answers. It keeps nothing; the window tells it what to
// show on every change.

#include <QStringList>
#include <QWidget>
#include <optional>

#include "models/status/activity_section.h"

class QAbstractButton;
class QLabel;
class QHBoxLayout;

struct ActivityNavigationBarLook {
    bool canGoBack = false;
    std::optional<ActivitySection> section;
    bool hasDetail = false;
    std::optional<QString> detailTitle;
    bool serverRunning = false;
    // What the status reply knows of the server, in the panel's words (server_state_words).
    QString serverLine;
};

class ActivityNavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit ActivityNavigationBar(QWidget* parent = nullptr);

    void showLook(const ActivityNavigationBarLook& look);

    QAbstractButton* homeButton() const { return home_; }
    QAbstractButton* backButton() const { return back_; }
    // The breadcrumb's texts, leading first.
    QStringList breadcrumb() const;
    QString serverText() const;

signals:
    void homeClicked();
    void backClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* home_;
    QAbstractButton* back_;
    QLabel* application_;
    QWidget* sectionSeparator_;
    QLabel* sectionPiece_;
    QWidget* detailSeparator_;
    QLabel* detailPiece_;
    QWidget* serverDot_;
    QLabel* serverLabel_;
};
