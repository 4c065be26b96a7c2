#pragma once
// One side of an exchange: a card headed by its label in capitals ("YOU", "KIV") over the words,
// with every occurrence of the highlight text marked. The tint strokes only the card's border.

#include <QColor>
#include <QString>
#include <QWidget>

class KivMarkdownText;

class MessageBlock : public QWidget {
    Q_OBJECT
public:
    MessageBlock(const QString& label, const QString& text, QColor tint, const QString& highlight,
                 QWidget* parent = nullptr);

    // Marks the new text's occurrences instead (the find text changed).
    void setHighlight(const QString& highlight);
    KivMarkdownText* body() const { return body_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor tint_;
    KivMarkdownText* body_;
};
