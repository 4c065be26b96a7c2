#pragma once
// A short speech text over the pet (the terminal hint, the notice): the text as given, never read
// as markup, wrapped to the bubble and cut with an ellipsis at its line limit, on a translucent
// rounded bubble outlined by a hairline. It has no actions.

#include <QFont>
#include <QStringList>
#include <QWidget>

#include "models/pet/pet_appearance.h"

namespace PetFloatingTextRules {

constexpr int hintLines = 2;
constexpr int noticeLines = 4;

// The text broken into at most `maxLines` lines of `width` points; the last one ends in an
// ellipsis when text is left over.
QStringList lines(const QString& text, const QFont& font, double width, int maxLines);

}  // namespace PetFloatingTextRules

class PetFloatingText final : public QWidget {
public:
    enum class Style { primary, secondary };

    PetFloatingText(QString text, Style style, int maxLines, PetSize size, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;
    double textWidth(int width) const;

    QString text_;
    Style style_;
    int maxLines_;
    PetSize size_;
};
