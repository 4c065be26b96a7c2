// Prints the markdown values as nested constructor-like text with quoted strings.
#include "markdown_printers.h"

#include <QList>

namespace {

// Turns markdown values into text for test output, with the PrintTo overloads as the way in. A
// block goes through std::visit to the BlockPrinter overload for its kind; list items, quotes and
// details then come back to PrintTo through printList, so nested content prints by recursion.
// Texts are quoted by printString, which writes line breaks, tabs and quotes as escapes so that
// they show up in a failure message.
void printString(const QString &text, std::ostream *out)
{
    *out << '"';
    for (QChar character : text) {
        switch (character.unicode()) {
        case u'\n': *out << "\\n"; break;
        case u'\t': *out << "\\t"; break;
        case u'\r': *out << "\\r"; break;
        case u'"': *out << "\\\""; break;
        default: *out << QString(character).toStdString();
        }
    }
    *out << '"';
}

void printStrings(const QStringList &texts, std::ostream *out)
{
    *out << '[';
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            *out << ", ";
        printString(texts[i], out);
    }
    *out << ']';
}

// Needs a PrintTo overload for Value; here that is a block, a list item or a speaker line. A quote
// holding a one-item list comes out as quote([list(bullets, [item("a")])]).
template <typename Value>
void printList(const QList<Value> &values, std::ostream *out)
{
    *out << '[';
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            *out << ", ";
        PrintTo(values[i], out);
    }
    *out << ']';
}

// Has one overload for each kind of block. std::visit does not compile when a kind has no matching
// overload, so a new kind needs one here.
struct BlockPrinter {
    std::ostream *out;

    void operator()(const KivMarkdownBlock::Heading &heading) const
    {
        *out << "heading(" << heading.level << ", ";
        printString(heading.text, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::Paragraph &paragraph) const
    {
        *out << "paragraph(";
        printString(paragraph.text, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::List &list) const
    {
        *out << "list(" << (list.ordered ? "ordered" : "bullets") << ", ";
        printList(list.items, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::Table &table) const
    {
        *out << "table(";
        printStrings(table.header, out);
        // Rows follow the header without an outer bracket, so the first list is the header:
        // table(["h"], ["1"], ["2"]).
        for (const QStringList &row : table.rows) {
            *out << ", ";
            printStrings(row, out);
        }
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::Code &code) const
    {
        *out << "code(";
        printString(code.text, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::Quote &quote) const
    {
        *out << "quote(";
        printList(quote.blocks, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::Details &details) const
    {
        *out << "details(";
        printString(details.summary, out);
        *out << ", ";
        printList(details.blocks, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::SpeakerLines &transcript) const
    {
        *out << "speakerLines(";
        printList(transcript.lines, out);
        *out << ')';
    }
    void operator()(const KivMarkdownBlock::Rule &) const { *out << "rule"; }
};

} // namespace

void PrintTo(const KivMarkdownBlock &block, std::ostream *out)
{
    std::visit(BlockPrinter{out}, block.value());
}

void PrintTo(const KivMarkdownListItem &item, std::ostream *out)
{
    *out << "item(";
    printString(item.text, out);
    // An unset value prints nothing, which keeps a plain item, item("a"), apart from an unticked
    // one, item("a", [ ]).
    if (item.checked)
        *out << (*item.checked ? ", [x]" : ", [ ]");
    if (!item.children.isEmpty()) {
        *out << ", ";
        printList(item.children, out);
    }
    *out << ')';
}

void PrintTo(const KivMarkdownSpeakerLine &line, std::ostream *out)
{
    *out << '[';
    printString(line.speaker, out);
    *out << "]: ";
    printString(line.text, out);
}

// The second number is the length, not the end: a run from 3 to 8 prints as run(3+5, intents 0).
// Link and accent appear only when set.
void PrintTo(const KivMarkdownInlineRun &run, std::ostream *out)
{
    *out << "run(" << run.start << '+' << run.length << ", intents " << run.intents.toInt();
    if (!run.link.isEmpty()) {
        *out << ", link ";
        printString(run.link, out);
    }
    if (run.accent)
        *out << ", accent";
    *out << ')';
}
