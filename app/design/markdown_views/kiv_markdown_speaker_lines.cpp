// The transcript grid.
#include "design/markdown_views/kiv_markdown_speaker_lines.h"

#include "design/look/kiv_type.h"
#include "design/markdown_views/kiv_markdown_block_view.h"
#include "design/markdown_views/kiv_markdown_document_text.h"

#include <QGridLayout>

namespace {

// Builds a transcript as a two-column grid, one row for each line, with the speaker's label in
// column 0 and the spoken text in column 1. The views are created once, in the constructor. After
// that the grid layout is the only record of them, so label() and text() find a view by its row
// and column.
constexpr double kLabelSize = 10.5;

} // namespace

KivMarkdownSpeakerLines::KivMarkdownSpeakerLines(QList<KivMarkdownSpeakerLine> lines, double bodySize, QWidget *parent)
    : QWidget(parent), lines_(std::move(lines)), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(kColumnSpacing);
    grid_->setVerticalSpacing(kRowSpacing);
    // Column 1 takes all the spare width, so the spoken text lines up whatever the label says.
    grid_->setColumnStretch(1, 1);

    KivMarkdownText::Style labelStyle;
    labelStyle.font = KivType::mono(kLabelSize, KivType::Weight::semibold);
    KivMarkdownText::Style textStyle;
    textStyle.font = KivType::body(bodySize);
    textStyle.lineSpacing = KivMarkdownBlockView::kLineSpacing;
    for (int row = 0; row < count(); ++row) {
        const KivMarkdownSpeakerLine &line = lines_[row];
        // Every named speaker shares the accent; labels that name no one are muted.
        labelStyle.tone = isUnnamed(line.speaker) ? KivMarkdownText::Tone::muted : KivMarkdownText::Tone::accent;
        // Verbatim, so markdown characters in a speaker's name are shown and not interpreted.
        KivMarkdownText *label = KivMarkdownText::verbatim(line.speaker, labelStyle);
        label->setContentsMargins(0, kLabelTopPadding, 0, 0);
        label->setFixedWidth(kLabelWidth);
        grid_->addWidget(label, row, 0);
        grid_->addWidget(kivMarkdownDocumentText(line.text, textStyle), row, 1);
    }
}

KivMarkdownText *KivMarkdownSpeakerLines::label(int row) const
{
    // A row outside the grid has no item and gives nullptr. The cast is unchecked: it relies on
    // the constructor placing only KivMarkdownText views.
    QLayoutItem *item = grid_->itemAtPosition(row, 0);
    return item ? static_cast<KivMarkdownText *>(item->widget()) : nullptr;
}

KivMarkdownText *KivMarkdownSpeakerLines::text(int row) const
{
    QLayoutItem *item = grid_->itemAtPosition(row, 1);
    return item ? static_cast<KivMarkdownText *>(item->widget()) : nullptr;
}
