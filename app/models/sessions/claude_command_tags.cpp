// Reading Claude Code's command tags as the command and its output.
#include "models/sessions/claude_command_tags.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Rewrites a record that opens with one of these tags as plain lines: the command first, then
// shell input and output in the order found, then whatever stood outside the tags. This list only
// decides whether a text is touched at all; the pattern in claudeCommandTagsReadable repeats the
// same names to find the pairs, so a new tag has to go into both.
const QStringList commandTags{
    QStringLiteral("command-name"),         QStringLiteral("command-message"),      QStringLiteral("command-args"),
    QStringLiteral("local-command-stdout"), QStringLiteral("local-command-stderr"), QStringLiteral("local-command-caveat"),
    QStringLiteral("bash-input"),           QStringLiteral("bash-stdout"),          QStringLiteral("bash-stderr")};

bool beginsWithCommandTag(const QString& text) {
    // The closing bracket is part of the comparison, so a longer tag name that merely starts like
    // a listed one does not count.
    const QString start = text.trimmed();
    for (const QString& tag : commandTags)
        if (start.startsWith(QLatin1Char('<') + tag + QLatin1Char('>'))) return true;
    return false;
}

}  // namespace

QString claudeCommandTagsReadable(const QString& text) {
    if (!beginsWithCommandTag(text)) return text;
    // The back reference and the lazy match end each content at the first closing tag of the same
    // name, so a different tag inside it stays content. The dot matches line breaks too, which
    // keeps output of several lines whole.
    static const QRegularExpression tagged(
        QStringLiteral("<(command-name|command-message|command-args|local-command-stdout|local-command-stderr|"
                       "local-command-caveat|bash-input|bash-stdout|bash-stderr)>(.*?)</\\1>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString command;
    QString arguments;
    QStringList lines;
    for (auto match = tagged.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QString tag = found.captured(1);
        const QString content = found.captured(2).trimmed();
        if (tag == QLatin1String("command-name"))
            command = content;
        else if (tag == QLatin1String("command-args"))
            arguments = content;
        else if (content.isEmpty())
            continue;
        else if (tag == QLatin1String("bash-input"))
            lines << QStringLiteral("! ") + content;
        else if (tag.endsWith(QLatin1String("stdout")) || tag.endsWith(QLatin1String("stderr")))
            lines << content;
    }
    // Put in front after the loop, so the command leads wherever its tag stood: "/review" with the
    // arguments "main" gives "/review main". Arguments without a command name are not shown.
    if (!command.isEmpty()) lines.prepend(arguments.isEmpty() ? command : command + QLatin1Char(' ') + arguments);
    // Removal works in place, hence the copy: text is still needed whole for the fallback below.
    const QString rest = QString(text).remove(tagged).trimmed();
    if (!rest.isEmpty()) lines << rest;
    return lines.isEmpty() ? text : lines.join(QLatin1Char('\n'));
}
