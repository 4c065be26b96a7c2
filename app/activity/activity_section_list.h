#pragma once
// The frames the shell puts around what a feature draws: a section list is its header above its
// body, with room for one view over the whole list; a detail head is a thin frame (padding, a
// scroll view, a centred stack) around a detail pane. Every section list passes its frame, so the
// frame is where the server's state stands in place of the server's rows: no section has to
// remember to say it.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "activity/activity_cells.h"
#include "activity/activity_navigation.h"
#include "controller/core/model_follower.h"
#include "models/status/server_state_words.h"

class QVBoxLayout;

class ActivitySectionListFrame : public QWidget {
    Q_OBJECT
public:
    ActivitySectionListFrame(ActivitySection section, std::optional<ActivitySectionHeaderArguments> header,
                             QWidget* body, QWidget* overlay, QWidget* parent = nullptr);

    // What the status knows of a server that does not run (none while it runs). For a section
    // whose rows are the server's answers, its words stand in place of the header, the body and
    // the overlay (none of the rows listed before shows) until the server runs again; the
    // sessions on this computer are shown whatever the server does.
    void showServerState(std::optional<server_state_words::SectionWords> words);
    // Whether the server's state stood in place of the rows since the last call: the rows the
    // section shows again are older than the server's return, and want a load.
    bool takeMissedAnswers();

    // Replaces the header in place, for a feature whose header follows the model.
    void setHeader(ActivitySectionHeaderArguments header);
    ActivitySectionHeader* header() const { return header_; }
    QWidget* body() const { return body_; }
    QWidget* overlay() const { return overlay_; }

signals:
    // The server state's Refresh: the user asks whether the server is back.
    void serverRefreshRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ActivitySection section_;
    QVBoxLayout* column_;
    QPointer<ActivitySectionHeader> header_;
    QWidget* body_;
    QPointer<QWidget> overlay_;
    std::optional<server_state_words::SectionWords> serverWords_;
    // The server's state in place of the rows while the server does not run.
    QPointer<QWidget> serverState_;
    bool overlayWasShown_ = false;
    bool missedAnswers_ = false;
};

// What a list view's header shows, as one key: its texts, buttons' states and stats; `accessoryKey`
// stands for what an accessory shows. A header is drawn again only when its key changed.
QString activitySectionHeaderKey(const ActivitySectionHeaderArguments& header, const QString& accessoryKey = QString());

// A list view's header as its frame shows it, handed over again only when what it shows changes.
class ActivityFollowedHeader {
public:
    // Gives `header` to the frame around `view` when what it shows differs from the last one.
    // Before a frame takes the view, it is built with a header from the same state, so then only
    // the key is kept.
    void update(QWidget* view, ActivitySectionHeaderArguments header, const QString& accessoryKey = QString());

private:
    KivShownKey<QString> shown_;
};

// The detail head of `kind` around `pane`.
QWidget* activityDetailHead(ActivityContentKind kind, QWidget* pane, QWidget* parent = nullptr);
