// The design's menu, for a right click or a menu of choices: drawn like the design's pickers and
// cards (the card colour inside a hairline border, body text, a gold wash under the item the
// pointer is on, a checkmark by a chosen item, hairline separators) in whichever appearance it is
// shown. Its window is opaque and square, so it looks the same with or without a compositor.
#pragma once

#include <QMenu>

class KivMenu : public QMenu {
    Q_OBJECT
public:
    static constexpr int itemHeight = 26;
    static constexpr int separatorHeight = 9;
    // The room before an item's text, where a chosen item's checkmark stands.
    static constexpr int checkColumn = 26;
    static constexpr int textPadding = 12;
    static constexpr int margin = 4;
    static constexpr double washRadius = 5;

    explicit KivMenu(QWidget *parent = nullptr);
};
