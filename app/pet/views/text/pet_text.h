#pragma once
// A text of the pet's views from a session, the server or the model: always plain text, wrapped
// onto at most a given number of lines with the last one cut at its end, in a colour resolved
// where the text stands (so it follows the appearance).

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <functional>

using PetTextColor = std::function<QColor(const QWidget*)>;
PetTextColor petSecondaryColor();
// The secondary colour at half strength, for hints and notes.
PetTextColor petTertiaryColor();
PetTextColor petFixedColor(QColor color);

class PetText : public QWidget {
    Q_OBJECT
public:
    // maxLines 0: as many lines as the text needs; 1: one line cut at its end.
    PetText(const QString& text, const QFont& font, PetTextColor color, int maxLines, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setColor(PetTextColor color);
    void setMaxLines(int maxLines);
    int maxLines() const { return maxLines_; }
    // The lines drawn at the current width, the last one cut when the text goes on.
    QStringList shownLines() const { return linesFor(contentsRect().width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return maxLines_ != 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList linesFor(int width) const;

    QString text_;
    PetTextColor color_;
    int maxLines_;
};
