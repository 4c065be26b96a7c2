// The archive's clickable rows.
#include "activity/messages/archive/archive_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "activity/meetings/library/meeting_library_rows.h"
#include "activity/messages/archive/archive_day_rules.h"
#include "activity/messages/archive/archive_meaning_rules.h"
#include "activity/messages/archive/archive_pane_rules.h"
#include "activity/sessions/sessions_widgets.h"
#include "design/cards/kiv_row_card.h"
#include "design/drawings/kiv_symbol_view.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "models/time/meeting_month.h"

namespace {

using W = KivType::Weight;

// The text column, at least 8 points of space, then the chevron; the whole card takes the click.
KivRowCard* archiveRowCard(QVBoxLayout* texts, const char* name) {
    // The content starts without a parent and goes into the card. The card is returned without one
    // too; the caller gives it a place, through archiveRowBlock() or a layout.
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    texts->setContentsMargins(0, 0, 0, 0);
    // Adding the layout hands it to the row and makes the content the parent of the labels in it.
    // Until then the titles, counts and badges have no parent, so a text column that was built but
    // never passed here would leave them without an owner.
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(new KivSymbolView(QStringLiteral("chevron.right"), 10, content), 0, Qt::AlignVCenter);
    KivRowCard* card = kivRowCard(content);
    card->setObjectName(QString::fromLatin1(name));
    return card;
}

// The bold title and, beside it, its small monospaced count or badges.
QHBoxLayout* archiveTitleLine(const QString& title, const QList<QWidget*>& beside) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* text = new SessionsText(title, KivType::body(12, W::semibold), sessionsPrimaryColor());
    text->setObjectName(QStringLiteral("archiveRowTitle"));
    line->addWidget(text);
    for (QWidget* shownBeside : beside) line->addWidget(shownBeside);
    // The stretch at the end takes the spare width, so counts and badges stay next to the title
    // instead of moving to the right edge.
    line->addStretch(1);
    return line;
}

SessionsText* archiveCountText(const QString& count) {
    auto* text = new SessionsText(count, KivType::mono(10), sessionsSecondaryColor());
    text->setObjectName(QStringLiteral("archiveRowCount"));
    return text;
}

SessionsText* archiveRowLine(const QString& line, SessionsTextColor color, int maxLines) {
    auto* text = new SessionsText(line, KivType::body(11), std::move(color));
    text->setObjectName(QStringLiteral("archiveRowLine"));
    text->setWraps(maxLines);
    return text;
}

// A capsule of cream text on a fixed colour: "3 matches", "related".
SessionsCapsule* archiveBadge(const QString& text, const KivColor& fill, double size) {
    // Both colours are resolved for the light appearance whatever the current one is, so the
    // contrast between text and fill stays the same.
    return new SessionsCapsule(text, KivType::mono(size, W::semibold),
                               sessionsFixedColor(KivPalette::cream.resolved(KivAppearance::light)),
                               sessionsFixedColor(fill.resolved(KivAppearance::light)), QMargins(5, 2, 5, 2));
}

}  // namespace

// The snippets are listed one label each, with no limit on their number here; a hit without
// snippets is just its title line.
KivRowCard* archiveHitRow(const ArchiveHit& hit) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addLayout(archiveTitleLine(meeting_month::dayTitle(hit.date), {archiveCountText(archiveMatchCountLabel(int(hit.matches)))}));
    for (const QString& snippet : hit.snippets) texts->addWidget(archiveRowLine(snippet, sessionsSecondaryColor(), 3));
    return archiveRowCard(texts, "archiveHitRow");
}

KivRowCard* archiveDayRow(const ArchiveDay& day) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(archiveTitleLine(meeting_month::dayTitle(day.date), {archiveCountText(day.countsSummary())}));
    // The summary may be absent or present but empty. Both cases skip the label, which would
    // otherwise add a blank line and its spacing.
    if (day.summary && !day.summary->isEmpty())
        texts->addWidget(archiveRowLine(*day.summary, sessionsSecondaryColor(), 2));
    return archiveRowCard(texts, "archiveDayRow");
}

// The caller passes the time in, so rows of one list can share it. A chat without matches gets no
// badge rather than "0 matches", and its title then stands alone on the line.
KivRowCard* archiveChatRow(const ArchiveChat& chat, const QDateTime& now) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    QList<QWidget*> beside;
    if (chat.matches > 0) beside << archiveBadge(archiveMatchCountLabel(int(chat.matches)), KivPalette::green, 9.5);
    texts->addLayout(archiveTitleLine(chat.headline(), beside));
    auto* meta = new SessionsText(archiveChatMetaLine(chat.timeLabel(now), chat.countLabel()),
                                  KivType::mono(10), sessionsSecondaryColor());
    meta->setObjectName(QStringLiteral("archiveChatMeta"));
    texts->addWidget(meta);
    // The rule also sets the look: a snippet comes in the primary colour with 3 lines, and a
    // summary standing in for it in the secondary colour with 2. Without an excerpt the row ends
    // at the meta line.
    if (const std::optional<ArchiveChatExcerpt> excerpt = archiveChatExcerpt(chat.snippet, chat.summary))
        texts->addWidget(archiveRowLine(excerpt->text, excerpt->secondary ? sessionsSecondaryColor() : sessionsPrimaryColor(),
                                        excerpt->maxLines));
    return archiveRowCard(texts, "archiveChatRow");
}

// The title is the date string as the hit holds it, not the dayTitle() text that the hit and day
// rows use.
KivRowCard* archiveRelatedRow(const ArchiveSemanticHit& hit) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(archiveTitleLine(
        hit.date, {archiveBadge(QStringLiteral("related"), KivPalette::gold, 9),
                   archiveCountText(archiveRelatedChatCount(int(hit.chatCount)))}));
    texts->addWidget(archiveRowLine(hit.why, sessionsSecondaryColor(), 0));
    return archiveRowCard(texts, "archiveRelatedRow");
}

// Puts the row and its divider into one widget, because the list's builder returns a single widget
// per index. The divider lies outside the card, so it takes no part in the card's click. Adding
// the row to the column also gives it its parent.
QWidget* archiveRowBlock(KivRowCard* row, QWidget* parent) {
    auto* block = new QWidget(parent);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row);
    column->addWidget(sessionsDivider(block));
    return block;
}

// The day's chats, the hits and the archived days all get their margins here, so a change applies
// to the three lists alike.
void archiveListLayout(MeetingLazyList* list) { list->setRowLayout(QMargins(22, 4, 22, 12), 0); }
