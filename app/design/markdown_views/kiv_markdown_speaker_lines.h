// Transcripts: speaker labels beside what each said, one row per line, in a two-column grid.
#pragma once

#include "design/markdown/kiv_markdown_model.h"
#include "design/markdown_views/kiv_markdown_view_rules.h"

#include <QList>
#include <QWidget>

class KivMarkdownText;
class QGridLayout;

class KivMarkdownSpeakerLines : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 96;
    static constexpr int kColumnSpacing = 12;
    static constexpr int kRowSpacing = 6;
    static constexpr int kLabelTopPadding = 2;

    KivMarkdownSpeakerLines(QList<KivMarkdownSpeakerLine> lines, double bodySize, QWidget *parent = nullptr);

    // Labels that name no one ("Ext", "Speaker 2", "Unknown ...") are drawn muted, names in the accent.
    static bool isUnnamed(const QString &label) { return KivMarkdownRules::speakerIsUnnamed(label); }

    int count() const { return int(lines_.size()); }
    KivMarkdownText *label(int row) const;
    KivMarkdownText *text(int row) const;

private:
    QList<KivMarkdownSpeakerLine> lines_;
    QGridLayout *grid_;
};
