#pragma once
// Small drawn pieces the Sessions section and the session detail pane share: a plain-text label
// whose colour follows the appearance it stands in, a capsule badge, and the provider tile.

#include <QColor>
#include <QLabel>
#include <QScrollArea>
#include <functional>

#include "models/sessions/claude_session.h"

// The colour of a text where the widget stands; resolved again when the palette changes.
using SessionsTextColor = std::function<QColor(const QWidget*)>;
SessionsTextColor sessionsPrimaryColor();
SessionsTextColor sessionsSecondaryColor();
// The secondary colour at half strength, for hints and folders.
SessionsTextColor sessionsTertiaryColor();
SessionsTextColor sessionsFixedColor(QColor color);

// Texts from sessions, transcripts and the server: always plain text, never markup. One line cut
// at the end (or in the middle) unless wrapping is asked for.
class SessionsText : public QLabel {
    Q_OBJECT
public:
    enum class Cut { none, end, middle };
    SessionsText(const QString& text, const QFont& font, SessionsTextColor color, QWidget* parent = nullptr);

    // Wraps onto as many lines as the text needs (up to `maxLines`, 0: no limit).
    void setWraps(int maxLines = 0);
    void setCut(Cut cut);
    void setSelectable();
    void setLetterSpacing(double points);
    QString fullText() const { return full_; }
    // Replaces the whole text (QLabel's own setText would be cut again on the next resize).
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColor();
    void fit();

    QString full_;
    SessionsTextColor color_;
    Cut cut_ = Cut::none;
    int maxLines_ = 1;
    bool applying_ = false;
};

// A text on a capsule of its own tint at a low opacity.
class SessionsCapsule : public QWidget {
    Q_OBJECT
public:
    SessionsCapsule(const QString& text, const QFont& font, SessionsTextColor textColor, SessionsTextColor fill,
                    QMargins padding, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QString text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    SessionsTextColor textColor_;
    SessionsTextColor fill_;
    QMargins padding_;
};

// The 28-point rounded tile in the provider's tint with its mark.
class SessionProviderGlyph : public QWidget {
    Q_OBJECT
public:
    explicit SessionProviderGlyph(const ClaudeSession& session, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor tint_;
    PetProvider::Mark mark_;
};

// A horizontal rule in the line colour.
QWidget* sessionsDivider(QWidget* parent = nullptr);

// A borderless vertical scroller over `content` that lets the page's own background show through.
QScrollArea* sessionsScroll(QWidget* content, QWidget* parent);
