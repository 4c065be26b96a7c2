#pragma once
// The frames the shell puts around what a feature draws: a section list is its header above its
// body, with room for one view over the whole list; a detail head is a thin frame (padding, a
// scroll view, a centred stack) around a detail pane.

#include <QPointer>
#include <QWidget>
#include <optional>

#include "activity/activity_cells.h"
#include "activity/activity_navigation.h"
#include "controller/model_follower.h"

class QVBoxLayout;

class ActivitySectionListFrame : public QWidget {
    Q_OBJECT
public:
    ActivitySectionListFrame(std::optional<ActivitySectionHeaderArguments> header, QWidget* body, QWidget* overlay,
                             QWidget* parent = nullptr);

    // Replaces the header in place, for a feature whose header follows the model.
    void setHeader(ActivitySectionHeaderArguments header);
    ActivitySectionHeader* header() const { return header_; }
    QWidget* body() const { return body_; }
    QWidget* overlay() const { return overlay_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* column_;
    QPointer<ActivitySectionHeader> header_;
    QWidget* body_;
    QPointer<QWidget> overlay_;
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
