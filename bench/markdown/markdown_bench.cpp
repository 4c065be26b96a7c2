// Parses one markdown file as a view draws it (blocks, then inline runs), to be timed beside cmark.
#include "design/markdown/kiv_markdown_inline.h"
#include "design/markdown/kiv_markdown_parser.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Totals {
    qsizetype blocks = 0;
    qsizetype runs = 0;
};

// The runs are counted from a full inline parse, so this call carries the second half of the work
// being measured.
void addInline(const QString &text, Totals &totals)
{
    totals.runs += KivMarkdownInline::attributed(text).runs.size();
}

// Declared ahead because walk and walkItems call each other: a list holds items, and an item holds
// blocks.
void walk(const QList<KivMarkdownBlock> &blocks, Totals &totals);

// An item is not counted as a block itself; its text adds runs and its children are counted by
// walk.
void walkItems(const QList<KivMarkdownListItem> &items, Totals &totals)
{
    for (const KivMarkdownListItem &item : items) {
        addInline(item.text, totals);
        walk(item.children, totals);
    }
}

// Containers count as well as what they hold: a quote around one paragraph makes two blocks. A
// block of a kind with no branch below adds to the blocks but gives no runs.
void walk(const QList<KivMarkdownBlock> &blocks, Totals &totals)
{
    for (const KivMarkdownBlock &block : blocks) {
        ++totals.blocks;
        if (const auto *heading = block.as<KivMarkdownBlock::Heading>())
            addInline(heading->text, totals);
        else if (const auto *paragraph = block.as<KivMarkdownBlock::Paragraph>())
            addInline(paragraph->text, totals);
        else if (const auto *list = block.as<KivMarkdownBlock::List>())
            walkItems(list->items, totals);
        else if (const auto *quote = block.as<KivMarkdownBlock::Quote>())
            walk(quote->blocks, totals);
        else if (const auto *details = block.as<KivMarkdownBlock::Details>())
            walk(details->blocks, totals);
        else if (const auto *transcript = block.as<KivMarkdownBlock::SpeakerLines>())
            for (const KivMarkdownSpeakerLine &line : transcript->lines)
                addInline(line.text, totals);
        else if (const auto *table = block.as<KivMarkdownBlock::Table>()) {
            // Each cell is a separate inline parse, so a table of 4 columns and 5 rows under its
            // header makes 24 of them.
            for (const QString &cell : table->header)
                addInline(cell, totals);
            for (const QStringList &row : table->rows)
                for (const QString &cell : row)
                    addInline(cell, totals);
        }
    }
}

// Everything a view does with the text, from the file's bytes on.
Totals parseDocument(const QByteArray &bytes)
{
    Totals totals;
    // Decoding the UTF-8 bytes to a QString happens here, so it is part of every timed run.
    walk(KivMarkdownParser::parse(QString::fromUtf8(bytes)), totals);
    return totals;
}

// Needs at least one repeat, as an empty list has no middle; main checks this. An even count takes
// the upper of the two middle times: with 4 repeats, the third smallest.
double medianMilliseconds(const QByteArray &bytes, int repeats)
{
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run) {
        const auto start = std::chrono::steady_clock::now();
        parseDocument(bytes);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Returns the exit status 2 so that main can end with it directly; a file that cannot be opened
// gives 1 instead.
int usage()
{
    std::fprintf(stderr, "usage: kiv-markdown-bench FILE [--repeat N]\n"
                         "  parses FILE once and prints what it found, or with --repeat times N\n"
                         "  in-process parses and prints their median in milliseconds\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--repeat") == 0))
        return usage();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "kiv-markdown-bench: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    // Mapped rather than read: the bytes are only passed once to the UTF-8 decoder.
    const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    // The mapped bytes are wrapped without a copy, so the file object has to outlive them, which
    // its earlier declaration ensures. An empty file is not mapped, and a mapping can fail; both
    // cases read the file the ordinary way.
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size())
                                    : file.readAll();
    if (argc == 4) {
        const int repeats = std::atoi(argv[3]);
        // A repeat count that is not a number reads as 0 and is refused here, before the median is
        // taken.
        if (repeats < 1)
            return usage();
        // The bare number is the whole output in this mode, in milliseconds.
        std::printf("%.3f\n", medianMilliseconds(bytes, repeats));
        return 0;
    }
    // Without --repeat the file is parsed once and untimed, to show how much the parser found in
    // it.
    const Totals totals = parseDocument(bytes);
    std::printf("%lld blocks, %lld inline runs\n", static_cast<long long>(totals.blocks),
                static_cast<long long>(totals.runs));
    return 0;
}
