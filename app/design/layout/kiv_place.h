#pragma once
// The user's place in a block of widgets, carried over to the block a view builds in its stead:
// the scroll of each scroll area (kept by the row the user was looking at, so rows added or
// removed above it do not move the view), the keyboard focus and, in a text field, the cursor and
// selection. Widgets of the two blocks are matched by where they stand in the tree (the index
// among their parent's child widgets and their class); rows by their "kivRowKey" property, else by
// the texts they show (of rows alike, the nearest to the old place); with no such row in view, the
// scroll value is kept as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

// A list that builds its rows only as they come near the view: a place is restored after building
// as many rows as the list it replaces had built.
class KivLazyRows {
public:
    virtual ~KivLazyRows() = default;
    virtual qsizetype builtRows() const = 0;
    virtual void buildRows(qsizetype count) = 0;
};

// The property a view may set on a row to say which record it draws.
inline constexpr const char* kivRowKeyProperty = "kivRowKey";

class KivPlace {
public:
    // The place of the user in `block`; empty when nothing is scrolled or focused in it.
    static KivPlace take(QWidget* block);
    bool isEmpty() const { return scrolls_.isEmpty() && !focus_; }
    // The same place with its scrolls alone, for a block whose focus stays where it is.
    KivPlace withoutFocus() const {
        KivPlace place = *this;
        place.focus_.reset();
        return place;
    }
    // Scrolls, focuses and places the cursor in `block` as they were in the block taken.
    void restore(QWidget* block) const;
    // Takes the keyboard focus out of a block about to be retired without handing it on: hiding
    // the focused widget would pass the focus to the next one, and a scroll area around both would
    // scroll to it, away from where the user was.
    static void releaseFocus(QWidget* block);
    // Shows (unless it was hidden on purpose) and lays out a block newly put in a shown view now,
    // so that its scroll ranges are known and no frame is drawn before it stands in its place;
    // a layout alone would show it on a later turn of the event loop.
    static void settle(QWidget* block);

private:
    using Path = QList<int>;
    struct Scroll {
        Path path;
        QByteArray className;
        QString anchorKey;
        int anchorIndex = 0;
        int anchorOffset = 0;
        int vertical = 0;
        int horizontal = 0;
        qsizetype builtRows = 0;
    };
    struct Focus {
        Path path;
        QByteArray className;
        int cursor = -1;
        int anchor = -1;
    };

    void restoreScrolls(QWidget* block) const;
    void restoreFocus(QWidget* block) const;

    QList<Scroll> scrolls_;
    std::optional<Focus> focus_;
};
