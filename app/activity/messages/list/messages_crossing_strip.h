#pragma once
// The strip under the Messages search row while a search text is entered: how many of today's
// turns match, and how many archived days the keyword search found, with the tab that is not
// shown as a gold button that crosses over to it.

#include "design/buttons/kiv_abstract_button.h"
#include <QWidget>
#include <functional>
#include <optional>

#include "activity/activity_tabs.h"

struct MessagesCrossingFacts {
    MessagesSubview shown = MessagesSubview::recent;
    qsizetype recentCount = 0;
    // `archiveCountLabel` of the trimmed query.
    QString archiveValue;
    // The keyword search's result line; shown on the Archive tab only.
    std::optional<QString> searchMeta;

    bool operator==(const MessagesCrossingFacts&) const = default;
};

// The entry of the tab that is not shown: its text and a small arrow, in gold.
class MessagesCrossingButton final : public KivAbstractButton {
    Q_OBJECT
public:
    MessagesCrossingButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class MessagesCrossingStrip final : public QWidget {
    Q_OBJECT
public:
    // `cross` runs the tab switch to the given tab.
    MessagesCrossingStrip(const MessagesCrossingFacts& facts, std::function<void(MessagesSubview)> cross,
                          QWidget* parent = nullptr);
};
