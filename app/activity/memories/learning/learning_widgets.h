#pragma once
// The drawn pieces the learning and knowledge views share: text in the system font at a given
// size (server texts always plain), the amber colour, a whole-row button without chrome, the
// upper-case section title, label-and-value rows, link buttons, symbols, the tinted capsule and
// the small indeterminate progress.

#include <QBoxLayout>
#include <QFont>
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

#include "activity/sessions/sessions_widgets.h"
#include "design/buttons/kiv_abstract_button.h"
#include "design/drawings/kiv_symbol_view.h"

class QVBoxLayout;

class KivButton;

// The platform's system font (monospaced when asked) at `size` points.
QFont learningFont(double size, QFont::Weight weight = QFont::Normal, bool monospaced = false);
// The platform's smallest caption size.
inline constexpr double learningCaption2 = 10.5;
SessionsTextColor learningAmber();

// A text in the system font; one line cut at the end unless `wrapLines` asks for more (0: all).
SessionsText* learningText(const QString& text, double size, SessionsTextColor color, QWidget* parent,
                           int wrapLines = 1, QFont::Weight weight = QFont::Normal);

// A button whose label is any row of widgets: the whole rectangle is its hit area, nothing is
// drawn but a faint wash while pressed and the focus ring while it has the keyboard.
class LearningRowButton : public KivAbstractButton {
    Q_OBJECT
public:
    explicit LearningRowButton(QWidget* parent = nullptr);
    // The row's own layout; children added to it do not take the clicks.
    QBoxLayout* row() const { return row_; }
    // The parent for the row's widgets (the holder the row lays out).
    QWidget* content() const { return row_->parentWidget(); }
    void adopt(QWidget* child);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QBoxLayout* row_;
};

// The title upper-cased in caption bold, tracked, secondary.
SessionsText* learningSectionTitle(const QString& title, double tracking, QWidget* parent);
// The label in a box of `labelWidth` points against its trailing edge, then the value, selectable
// and wrapping; both on the first baseline.
QWidget* learningLabelledRow(const QString& label, const QString& value, int labelWidth, double valueSize, int spacing,
                             QWidget* parent);
// A borderless word at 10.5 points.
KivButton* learningLinkButton(const QString& title, QWidget* parent);
// A quiet small button with a symbol.
KivButton* learningSmallButton(const QString& title, const QString& symbol, QWidget* parent);
// A symbol from the icon registry at `size` points, centred in a `frame` square, in a colour
// resolved each time it is painted.
KivSymbolView* learningSymbol(const QString& name, SessionsTextColor color, int size, int frame, QWidget* parent);
// An event or record identifier: monospaced, tertiary, with room under the line for underscores.
SessionsText* learningIdentifier(const QString& id, QWidget* parent);
QColor learningMemoriesTint(double opacity = 1);
// A label on a capsule of the Memories tint at 16 %.
QWidget* learningTintCapsule(const QString& text, QWidget* parent);
// An indeterminate bar: `width` 28 for small, 18 for mini.
QWidget* learningProgress(int width, QWidget* parent);
// A detail pane's top row: a Back button titled `backTitle` when `back` is given, and a small
// progress bar named `progressName` while `loading`.
QWidget* learningDetailTopRow(const QString& backTitle, std::function<void()> back, bool loading,
                              const QString& progressName);
// A detail pane's closing lines, each when there is one: the copy note, then the error in amber.
void learningAddStatusLines(QVBoxLayout* column, QWidget* parent, const std::optional<QString>& copyNote,
                            const QString& noteName, const std::optional<QString>& error, const QString& errorName);
