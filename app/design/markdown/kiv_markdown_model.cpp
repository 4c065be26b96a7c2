// The model's constructors, out of line so that the recursive types are complete where they are built.
#include "design/markdown/kiv_markdown_model.h"

// Builds list items and the nine kinds of block. Each static function wraps its arguments in the
// struct for its case and passes that to the private constructor, so the struct chosen here fixes
// what kind() later reports. Strings and lists are taken by value and moved on, so a caller that
// moves its argument in hands over the content without a copy.
KivMarkdownListItem::KivMarkdownListItem(QString text, std::optional<bool> checked,
                                         QList<KivMarkdownBlock> children)
    : text(std::move(text)), checked(checked), children(std::move(children))
{
}

KivMarkdownBlock KivMarkdownBlock::heading(int level, QString text)
{
    return KivMarkdownBlock(Heading{level, std::move(text)});
}

KivMarkdownBlock KivMarkdownBlock::paragraph(QString text)
{
    return KivMarkdownBlock(Paragraph{std::move(text)});
}

KivMarkdownBlock KivMarkdownBlock::list(bool ordered, QList<KivMarkdownListItem> items)
{
    return KivMarkdownBlock(List{ordered, std::move(items)});
}

KivMarkdownBlock KivMarkdownBlock::table(QStringList header, QList<QStringList> rows)
{
    return KivMarkdownBlock(Table{std::move(header), std::move(rows)});
}

KivMarkdownBlock KivMarkdownBlock::code(QString text)
{
    // Naming Code matters: Paragraph also holds a single string, and only the struct type tells
    // the two apart.
    return KivMarkdownBlock(Code{std::move(text)});
}

KivMarkdownBlock KivMarkdownBlock::quote(QList<KivMarkdownBlock> blocks)
{
    return KivMarkdownBlock(Quote{std::move(blocks)});
}

KivMarkdownBlock KivMarkdownBlock::details(QString summary, QList<KivMarkdownBlock> blocks)
{
    return KivMarkdownBlock(Details{std::move(summary), std::move(blocks)});
}

KivMarkdownBlock KivMarkdownBlock::speakerLines(QList<KivMarkdownSpeakerLine> lines)
{
    return KivMarkdownBlock(SpeakerLines{std::move(lines)});
}

KivMarkdownBlock KivMarkdownBlock::rule()
{
    return KivMarkdownBlock(Rule{});
}
