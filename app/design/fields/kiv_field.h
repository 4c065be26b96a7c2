// The shared frame of text-entry fields: body text at 12.5 points on a card-coloured rounded
// rectangle with a hairline border, and no focus, hover or error look of its own.
#pragma once

#include <QPointer>
#include <QWidget>

class KivField : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 10;
    static constexpr int verticalPadding = 7;
    static constexpr double cornerRadius = 8;
    static constexpr double fontSize = 12.5;

    // Takes `content` (usually a line or text edit) into the field, sets its font and drops its
    // own frame and background so the field's look shows instead.
    explicit KivField(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return content_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> content_;
};

// Wraps `content` in a new field frame.
KivField *kivField(QWidget *content);
