// The markdown renderer's decisions as pure functions (which look a heading takes, which marker an
// item shows, which layout a table takes, what a details card's summary row says, whether a view
// can be updated in place), so that they are tested as tables without drawing anything.
#pragma once

#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "design/markdown/kiv_markdown_model.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace KivMarkdownRules {

// Every markdown view's body text size in points unless its caller passes another.
inline constexpr double kDefaultBodySize = 12.5;
// The fixed gap between consecutive blocks of one block list, whatever their kinds.
inline constexpr int kBlockGap = 10;

// ---- Headings ----

enum class HeadingFace { display, body, mono };

struct HeadingLook {
    HeadingFace face = HeadingFace::display;
    double size = 0;
    KivType::Weight weight = KivType::Weight::regular;
    // Dimmed to the secondary level of the surrounding text colour.
    bool secondary = false;
    // The source is upper-cased before its inline markdown is read.
    bool upperCased = false;
    double tracking = 0;
    int topPadding = 0;
    // A full-width hairline 6 points under the text.
    bool underlined = false;

    friend bool operator==(const HeadingLook &, const HeadingLook &) = default;
};

// Levels 1, 2 and 3 have looks of their own; every other level, out-of-range ones included,
// looks like level 4. The sizes are fixed: headings do not follow the body size.
HeadingLook headingLook(int level);
QFont headingFont(const HeadingLook &look);
// The inline markdown to draw for a heading: the text, upper-cased where the look asks for it.
QString headingSource(const HeadingLook &look, const QString &text);

// ---- Updating a shown document ----

// What a block view does when its document is drawn again with another block at its place.
// Container views (lists, quotes, details cards) are updated in place, so that a details card
// keeps the reader's open or closed choice while its content grows (a live transcript).
enum class BlockChange { none, updateInPlace, rebuild };
BlockChange blockChange(const KivMarkdownBlock &shown, double shownBodySize, const KivMarkdownBlock &next,
                        double nextBodySize);

// ---- Lists ----

struct ListMarker {
    enum class Kind { taskBox, number, bullet };
    Kind kind = Kind::bullet;
    // "3." for a number, "•" for a bullet, empty for a task box.
    QString text;
    bool ticked = false;

    friend bool operator==(const ListMarker &, const ListMarker &) = default;
};

// A task box wins over a number; numbers count positions from 1 (the source's numbers are gone).
ListMarker listMarker(bool ordered, qsizetype index, std::optional<bool> checked);

// The numbers' column is at least this wide, their text against its trailing edge.
inline constexpr int kNumberMarkerMinimumWidth = 16;
// The task box's side, and how far its bottom edge sits below the first baseline of the item text.
inline constexpr int kTaskBoxSide = 13;
inline constexpr int kTaskBoxBelowBaseline = 2;

struct TaskBoxLook {
    QColor fill;
    QColor stroke;
    bool checkmark = false;
};
TaskBoxLook taskBoxLook(bool ticked, KivAppearance appearance);

// Where a marker and the item's content column start, from the top of the item row, so that
// their first baselines lie on one line (each baseline measured from its own top).
struct BaselineTops {
    double marker = 0;
    double content = 0;

    friend bool operator==(const BaselineTops &, const BaselineTops &) = default;
};
BaselineTops baselineTops(double markerBaseline, double contentBaseline);

// ---- Tables ----

int tableColumnCount(const QStringList &header, const QList<QStringList> &rows);
// Two header cells, at least one row, and every row two cells whose first opens bold markup:
// such a table reads as keys and values, so its header is dropped and its keys are shaded.
bool tableIsKeyValue(const QStringList &header, const QList<QStringList> &rows);

struct TableCell {
    QString text;
    bool header = false;
    bool key = false;

    friend bool operator==(const TableCell &, const TableCell &) = default;
};
// The grid's rows top to bottom, each exactly as wide as the column count (missing cells empty).
QList<QList<TableCell>> tableGrid(const QStringList &header, const QList<QStringList> &rows);

// ---- Details cards ----

// "12 lines · 2 speakers" for the first top-level transcript among `blocks`, or nothing.
std::optional<QString> transcriptCount(const QList<KivMarkdownBlock> &blocks);

struct SummaryRow {
    QString title;
    // Shown at the trailing edge of the row.
    std::optional<QString> trailing;

    friend bool operator==(const SummaryRow &, const SummaryRow &) = default;
};
// A summary that only says "click to expand" is replaced by the transcript count (or "Show").
SummaryRow summaryRow(const QString &summary, const QList<KivMarkdownBlock> &blocks);

// The chevron points down while the card is open and to the right while it is closed.
inline constexpr double chevronDegrees(bool expanded) { return expanded ? 90 : 0; }

// ---- Transcripts ----

// Labels that name no one ("Ext", "Speaker 2", "Unknown ...") are drawn muted, names in the accent.
bool speakerIsUnnamed(const QString &label);

} // namespace KivMarkdownRules
