// Inline markdown of one block text as visible text plus styled runs; never HTML, so server text stays text.
#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringView>

// The inline presentation intents a run can carry; they combine (a code span inside strong
// emphasis carries both).
enum class KivMarkdownInlineIntent : quint8 {
    emphasized = 1,
    stronglyEmphasized = 2,
    code = 4,
    strikethrough = 32,
};
Q_DECLARE_FLAGS(KivMarkdownInlineIntents, KivMarkdownInlineIntent)
Q_DECLARE_OPERATORS_FOR_FLAGS(KivMarkdownInlineIntents)

// A stretch of the visible text with one set of attributes. Runs tile the text in order.
struct KivMarkdownInlineRun {
    qsizetype start = 0;
    qsizetype length = 0;
    KivMarkdownInlineIntents intents;
    // The link target exactly as written (escapes resolved), or empty outside a link. The view
    // decides what, if anything, opening it does.
    QString link;
    // A code run whose text starts with "[" and ends with "]" (a speaker or task label written as
    // code) is drawn in the accent colour.
    bool accent = false;

    friend bool operator==(const KivMarkdownInlineRun &, const KivMarkdownInlineRun &) = default;
};

struct KivMarkdownAttributedText {
    QString text;
    QList<KivMarkdownInlineRun> runs;

    QStringView textOf(const KivMarkdownInlineRun &run) const { return QStringView(text).sliced(run.start, run.length); }
};

namespace KivMarkdownInline {

// Code runs are set in the monospaced face at this size (medium weight) whatever the size of the
// text around them; every other run keeps the surrounding font and colour.
constexpr double kCodePointSize = 11.0;

// Interprets inline syntax only: block markers ("# ", "- ", ">") stay literal, and every space,
// tab and line break stays as written. Malformed markup is kept as literal text; it never fails.
KivMarkdownAttributedText attributed(QStringView text);

} // namespace KivMarkdownInline
