#pragma once
// The Activity window's shared building blocks: the section header (glyph, title, detail line,
// buttons, stats strip) on the section's tint wash, the empty state, the centred progress, the
// message glyph with its attachment badge, the directory notice strip and the section's colour.

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;

#include "models/status/activity_section.h"

class QAbstractButton;
class QProgressBar;

// The section's tint as a colour of the given opacity.
QColor activitySectionColor(ActivitySection section, double opacity = 1);

// The section's drawn outline in the secondary text colour: 42 points when large, else 17.
class ActivitySectionGlyphView : public QWidget {
    Q_OBJECT
public:
    ActivitySectionGlyphView(ActivitySection section, bool large, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActivitySection section_;
    bool large_;
};

struct ActivityStatEntry {
    QString value;
    QString label;
};

struct ActivitySectionHeaderArguments {
    ActivitySection section = ActivitySection::messages;
    QString title;
    QString detail;
    std::function<void()> refresh;
    bool refreshDisabled = false;
    QString refreshTitle = QStringLiteral("Refresh");
    bool refreshProminent = false;
    std::optional<QString> secondaryTitle;
    std::function<void()> secondaryAction;
    bool secondaryDisabled = false;
    QList<ActivityStatEntry> stats;
    // Placed before the buttons; the header takes it over.
    QWidget* accessory = nullptr;
};

class ActivitySectionHeader : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySectionHeader(ActivitySectionHeaderArguments arguments, QWidget* parent = nullptr);

    QAbstractButton* refreshButton() const { return refresh_; }
    // Present only when both the title and the action were given.
    QAbstractButton* secondaryButton() const { return secondary_; }
    // The stats row; null when there are no stats.
    QWidget* statsRow() const { return stats_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ActivitySection section_;
    QAbstractButton* refresh_ = nullptr;
    QAbstractButton* secondary_ = nullptr;
    QWidget* stats_ = nullptr;
};

// The section's large glyph over a centred text at most 380 points wide.
QWidget* activityEmptyState(ActivitySection section, const QString& text, QWidget* parent = nullptr);
// Adds `block` to `column` centred and at most `maxWidth` wide. The block stands in a row of its
// own, so that a wrapping text in it is given the height of the lines it has at the width it is
// given, not at the column's full width (which would cut its last line).
void activityAddCentred(QBoxLayout* column, QWidget* block, int maxWidth);
// An indeterminate progress over a short caption, centred.
QWidget* activityCenteredProgress(const QString& caption, QWidget* parent = nullptr);
// The views' busy indicator: an indeterminate bar without text, `width` by `height` points.
QProgressBar* activityBusyBar(int width, int height, QWidget* parent);
// "video" takes the memories tint, "document" the meetings tint, anything else the messages tint.
QColor activityAttachmentTint(const QString& category);

// The messages glyph for a glasses turn, with the attachment badge when the turn has attachments.
class ActivityMessageGlyph : public QWidget {
    Q_OBJECT
public:
    explicit ActivityMessageGlyph(std::optional<QString> attachmentCategory, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    // 20 points with a badge, 16 without.
    double glyphSize() const { return category_ ? 20 : 16; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> category_;
};

// The voice directory's notice: amber clock when stale, accent info otherwise.
QWidget* activityDirectoryNotice(const QString& text, bool stale, QWidget* parent = nullptr);
