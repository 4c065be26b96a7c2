// The markdown renderer's decisions.
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QSet>

#include <algorithm>

namespace KivMarkdownRules {

// The values are positional and follow HeadingLook's field order, so reordering those fields
// changes every look. Level 2, for example, reads as 17 points, medium, not dimmed, not
// upper-cased, no tracking, 10 of top padding and a hairline.
HeadingLook headingLook(int level)
{
    using Weight = KivType::Weight;
    switch (level) {
    case 1:
        return {HeadingFace::display, 20, Weight::medium, false, false, 0, 6, false};
    case 2:
        return {HeadingFace::display, 17, Weight::medium, false, false, 0, 10, true};
    case 3:
        return {HeadingFace::body, 13, Weight::semibold, true, false, 0, 4, false};
    default:
        return {HeadingFace::mono, 10, Weight::semibold, true, true, 0.8, 4, false};
    }
}

QFont headingFont(const HeadingLook &look)
{
    QFont font;
    switch (look.face) {
    case HeadingFace::display:
        font = KivType::display(look.size, look.weight);
        break;
    case HeadingFace::body:
        font = KivType::body(look.size, look.weight);
        break;
    case HeadingFace::mono:
        font = KivType::mono(look.size, look.weight);
        break;
    }
    // Only the level 4 look has tracking (0.8). AbsoluteSpacing adds it as a fixed distance, not
    // as a percentage of the letter width.
    if (look.tracking != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, look.tracking);
    }
    return font;
}

QString headingSource(const HeadingLook &look, const QString &text)
{
    return look.upperCased ? text.toUpper() : text;
}

BlockChange blockChange(const KivMarkdownBlock &shown, double shownBodySize, const KivMarkdownBlock &next,
                        double nextBodySize)
{
    // Equality is tested first, so an unchanged container is left alone too. If only the body size
    // goes from 12.5 to 14, a list, quote or details card is updated in place and every other kind
    // is rebuilt.
    if (shown == next && shownBodySize == nextBodySize) {
        return BlockChange::none;
    }
    if (shown.kind() != next.kind()) {
        return BlockChange::rebuild;
    }
    switch (next.kind()) {
    case KivMarkdownBlock::Kind::list:
    case KivMarkdownBlock::Kind::quote:
    case KivMarkdownBlock::Kind::details:
        return BlockChange::updateInPlace;
    default:
        return BlockChange::rebuild;
    }
}

ListMarker listMarker(bool ordered, qsizetype index, std::optional<bool> checked)
{
    // This tests whether a value is present, not what it is: an item with `false` still gets a
    // box, an unticked one.
    if (checked) {
        return {ListMarker::Kind::taskBox, QString(), *checked};
    }
    if (ordered) {
        return {ListMarker::Kind::number, QString::number(index + 1) + QLatin1Char('.'), false};
    }
    return {ListMarker::Kind::bullet, QStringLiteral("\u2022"), false};
}

TaskBoxLook taskBoxLook(bool ticked, KivAppearance appearance)
{
    if (ticked) {
        const QColor gold = KivPalette::gold.resolved(appearance);
        return {gold, gold, true};
    }
    return {Qt::transparent, KivPalette::muted.resolved(appearance, 0.7), false};
}

BaselineTops baselineTops(double markerBaseline, double contentBaseline)
{
    // Only the side whose baseline lies higher is pushed down. With a marker baseline of 10 and a
    // content baseline of 14 the offset is 4, so the marker starts at 4 and the content at 0, and
    // both baselines land on 14.
    const double offset = contentBaseline - markerBaseline;
    return {std::max(0.0, offset), std::max(0.0, -offset)};
}

int tableColumnCount(const QStringList &header, const QList<QStringList> &rows)
{
    // A row may be wider than the header: two header cells and a row of three give three columns.
    qsizetype widest = 0;
    for (const QStringList &row : rows) {
        widest = std::max(widest, row.size());
    }
    return int(std::max(header.size(), widest));
}

bool tableIsKeyValue(const QStringList &header, const QList<QStringList> &rows)
{
    // The check for rows is needed because all_of is true for an empty range. Only the opening
    // asterisks are looked at, not whether the bold markup closes.
    return header.size() == 2 && !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const QStringList &row) {
               return row.size() == 2 && row.first().startsWith(QLatin1String("**"));
           });
}

QList<QList<TableCell>> tableGrid(const QStringList &header, const QList<QStringList> &rows)
{
    const int columns = tableColumnCount(header, rows);
    const bool keyValue = tableIsKeyValue(header, rows);
    QList<QList<TableCell>> grid;
    const auto gridRow = [columns](const QStringList &texts, bool isHeader, bool keyed) {
        QList<TableCell> cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column) {
            // value() yields an empty string past the end of a short row, where plain indexing
            // would be out of range.
            cells.append({texts.value(column), isHeader, keyed && column == 0});
        }
        return cells;
    };
    // A key-value table with two rows gives two grid rows, any other table with two rows gives
    // three.
    if (!keyValue) {
        grid.append(gridRow(header, true, false));
    }
    for (const QStringList &row : rows) {
        grid.append(gridRow(row, false, keyValue));
    }
    return grid;
}

std::optional<QString> transcriptCount(const QList<KivMarkdownBlock> &blocks)
{
    for (const KivMarkdownBlock &block : blocks) {
        const auto *transcript = block.as<KivMarkdownBlock::SpeakerLines>();
        if (!transcript) {
            continue;
        }
        // Labels are compared exactly, so two that differ only in case count as two speakers.
        QSet<QString> speakers;
        for (const KivMarkdownSpeakerLine &line : transcript->lines) {
            speakers.insert(line.speaker);
        }
        const qsizetype lines = transcript->lines.size();
        const qsizetype distinct = speakers.size();
        // Each arg() fills the lowest placeholder left, so the calls must stay in this order. One
        // line by one speaker gives "1 line · 1 speaker"; zero takes the plural.
        return QStringLiteral("%1 line%2 \u00B7 %3 speaker%4")
            .arg(lines)
            .arg(lines == 1 ? QString() : QStringLiteral("s"))
            .arg(distinct)
            .arg(distinct == 1 ? QString() : QStringLiteral("s"));
    }
    return std::nullopt;
}

SummaryRow summaryRow(const QString &summary, const QList<KivMarkdownBlock> &blocks)
{
    const std::optional<QString> count = transcriptCount(blocks);
    // A prefix is enough, in any case, so longer texts that begin this way are replaced too. The
    // count then becomes the title, and the trailing place stays empty so that it is not shown
    // twice.
    if (summary.toLower().startsWith(QLatin1String("click to expand"))) {
        return {count.value_or(QStringLiteral("Show")), std::nullopt};
    }
    return {summary, count};
}

bool speakerIsUnnamed(const QString &label)
{
    // "ext" must be the whole label, so "Exton" remains a name. The space after "speaker" keeps
    // words such as "Speakerman" out.
    const QString lower = label.toLower();
    return lower == QLatin1String("ext") || lower.startsWith(QLatin1String("speaker "))
        || lower.startsWith(QLatin1String("unknown"));
}

} // namespace KivMarkdownRules
