// Printing the status card's elements for comparison.
#include "status_card_printer.h"

#include "models/json/overloaded.h"

namespace {

// Turns a list of card elements into lines of text, so a test can compare a whole card with a list
// of strings. Control enters at describeCard, which visits each element in order and appends its
// line or lines; the name helpers supply the tone and size words, and describeButton gives one
// bracketed form wherever a button appears. Optional parts print nothing when absent, so their
// absence can be tested too. The functions keep no state between calls.
QString toneName(PanelTone tone) {
    switch (tone) {
    case PanelTone::primary:
        return QStringLiteral("primary");
    case PanelTone::secondary:
        return QStringLiteral("secondary");
    case PanelTone::tertiary:
        return QStringLiteral("tertiary");
    case PanelTone::amber:
        return QStringLiteral("amber");
    case PanelTone::green:
        return QStringLiteral("green");
    case PanelTone::red:
        return QStringLiteral("red");
    }
    // A tone outside the named cases yields a null string, so the line prints with an empty name
    // instead of failing.
    return {};
}

QString sizeName(StatusControlSize size) {
    switch (size) {
    case StatusControlSize::regular:
        return QStringLiteral("regular");
    case StatusControlSize::small:
        return QStringLiteral("small");
    case StatusControlSize::mini:
        return QStringLiteral("mini");
    }
    return {};
}

// The tone comes first and is always printed; the other traits appear just when set. An amber note
// with maxLines 2 that is selectable gives "amber, 2 lines, selectable".
QString noteTraits(const StatusNote& note) {
    QStringList traits{toneName(note.tone)};
    // Zero or less adds no trait.
    if (note.maxLines > 0) traits << QString::number(note.maxLines) + QStringLiteral(" lines");
    if (note.selectable) traits << QStringLiteral("selectable");
    if (note.wrapsToTrailingEdge) traits << QStringLiteral("trailing wrap");
    if (note.elidesInMiddle) traits << QStringLiteral("middle cut");
    return traits.join(QStringLiteral(", "));
}

}  // namespace

QString describeButton(const StatusCardButton& button) {
    return QStringLiteral("[") + button.title + QStringLiteral(" ") + sizeName(button.size) +
           (button.enabled ? QString() : QStringLiteral(" disabled")) + QStringLiteral("]");
}

QStringList describeCard(const QList<StatusCardElement>& elements) {
    QStringList lines;
    for (const StatusCardElement& element : elements) {
        // std::visit needs a branch for every alternative of the variant, so a new kind of element
        // does not compile until it is given a line here.
        std::visit(Overloaded{
                       [&](const StatusRow& row) {
                           lines << QStringLiteral("row ") + row.label + QStringLiteral(" = ") + row.value +
                                        (row.good ? QStringLiteral(" [good]") : QStringLiteral(" [not good]"));
                       },
                       [&](const StatusNote& note) {
                           lines << QStringLiteral("note(") + noteTraits(note) + QStringLiteral(") ") + note.text;
                       },
                       [&](const StatusAlertLine& alert) {
                           lines << QStringLiteral("alert(") + toneName(alert.tone) + QStringLiteral(" ") +
                                        alert.symbol + QStringLiteral(") ") + alert.text;
                       },
                       [&](const StatusButtonLine& line) {
                           // The caption is optional: without one the line reads "button [Run sync
                           // now small disabled]", with no double space.
                           lines << QStringLiteral("button ") + (line.caption ? *line.caption + QStringLiteral(" ") : QString()) +
                                        describeButton(line.button);
                       },
                       [&](const StatusMeetingSyncLine& line) {
                           lines << QStringLiteral("sync ") + line.title + QStringLiteral(" | ") + line.stage +
                                        (line.waiting ? QStringLiteral(" (waiting)") : QString());
                       },
                       [&](const StatusCaptureList& list) {
                           lines << QStringLiteral("captures(") + toneName(list.labelTone) + QStringLiteral(")") +
                                        (list.allButton ? QStringLiteral(" ") + describeButton(*list.allButton) : QString());
                           // A capture list is the one element that prints several lines: its
                           // heading, then each capture indented by two spaces. An empty list
                           // leaves the heading alone.
                           for (const StatusCaptureLine& line : list.lines)
                               lines << QStringLiteral("  ") + line.label +
                                            (line.button ? QStringLiteral(" ") + describeButton(*line.button) : QString());
                       },
                       [&](const StatusFolderRow& row) {
                           lines << QStringLiteral("folder ") + row.title + QStringLiteral(" = ") + row.value +
                                        (row.detail ? QStringLiteral(" / ") + *row.detail : QString());
                       },
                       [&](const StatusDivider&) { lines << QStringLiteral("divider"); },
                   },
                   element);
    }
    return lines;
}
