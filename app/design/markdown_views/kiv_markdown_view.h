// The one view through which the application shows a markdown document: it parses the text and
// shows the blocks, with nothing around them (the caller places it and scrolls it where needed).
#pragma once

#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QString>
#include <QWidget>

class KivMarkdownBlocks;

class KivMarkdownView : public QWidget {
    Q_OBJECT
public:
    explicit KivMarkdownView(QString text = QString(), bool dropLeadingTitle = false,
                             double bodySize = KivMarkdownRules::kDefaultBodySize, QWidget *parent = nullptr);

    // Each change parses the text again and updates the shown blocks in place, position by position.
    void setText(QString text);
    void setDropLeadingTitle(bool drop);
    void setBodySize(double bodySize);

    const QString &text() const { return text_; }
    bool dropLeadingTitle() const { return dropLeadingTitle_; }
    double bodySize() const { return bodySize_; }
    KivMarkdownBlocks *blocks() const { return blocks_; }

signals:
    // A link in the document was clicked; the view opens nothing itself.
    void linkActivated(const QString &target);

private:
    void render();

    QString text_;
    bool dropLeadingTitle_;
    double bodySize_;
    KivMarkdownBlocks *blocks_;
};
