// The message card's decisions: what each send phase shows, the field's placeholder, help and
// outline, the send button's face, and which queued rows the card lists.
#include <gtest/gtest.h>

#include "pet/views/rules/pet_message_card_rules.h"

namespace {

// One line of the phase table: a name for the trace, the phase put in, then what the card must
// show. An empty statusLine means that no status line is shown at all.
struct CardPhaseCase {
    const char* name;
    SessionSendPhase phase;
    std::optional<QString> statusLine;
    PetStatusTint tint;
    PetSendFace face;
    bool fieldEnabled;
    bool accepted;
    bool failureLink;
};

// position and queuedAt get the same number, so sorting by either gives one order: position 4 is
// also queued at 4.0. Without a status the turn is waiting.
QueuedSessionTurn cardTurn(const QString& id, qint64 position, const QString& status = QStringLiteral("waiting")) {
    QueuedSessionTurn turn;
    turn.clientTurnId = id;
    turn.position = position;
    turn.status = status;
    turn.queuedAt = double(position);
    turn.preview = id + QStringLiteral(" preview");
    return turn;
}

// Says that the full text of every turn is at hand, for tests in which the preview note plays no
// part.
const auto cardAllFullText = [](const QueuedSessionTurn&) { return true; };

}  // namespace

TEST(MessageCardRules, EachPhaseSetsTheStatusLineBorderFieldSendFaceAndLink) {
    // Three rules can be read off the table: only landed and queued count as accepted, only failed
    // offers the link, and the field is closed while sending and when blocked. Failed keeps it
    // open, so the text can be sent again.
    const QList<CardPhaseCase> cases{
        {"idle", SessionSendPhase::idle(), std::nullopt, PetStatusTint::secondary, PetSendFace::plane, true, false,
         false},
        {"sending", SessionSendPhase::sending(), QStringLiteral("Sending…"), PetStatusTint::secondary, PetSendFace::ring,
         false, false, false},
        {"landed", SessionSendPhase::landed(QStringLiteral("Sent.")), QStringLiteral("Sent."), PetStatusTint::green,
         PetSendFace::check, true, true, false},
        {"queued", SessionSendPhase::queued(QStringLiteral("Queued.")), QStringLiteral("Queued."), PetStatusTint::green,
         PetSendFace::check, true, true, false},
        {"failed", SessionSendPhase::failed(QStringLiteral("No.")), QStringLiteral("No."), PetStatusTint::amber,
         PetSendFace::plane, true, false, true},
        {"blocked", SessionSendPhase::blocked(QStringLiteral("Off.")), QStringLiteral("Off."), PetStatusTint::amber,
         PetSendFace::plane, false, false, false},
    };
    for (const CardPhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        PetComposerFacts facts;
        facts.phase = c.phase;
        // The hint is given in every case, so where it does not show, the status line is the
        // reason. Only idle has no status line and lets it through.
        facts.hint = QStringLiteral("A hint");
        const PetComposerLook look = petComposerLook(facts);
        EXPECT_EQ(look.statusLine, c.statusLine);
        EXPECT_EQ(look.statusTint, c.tint);
        // The tint can be had in two ways, from the whole look and from the phase alone, and the
        // two must agree.
        EXPECT_EQ(petComposerStatusTint(c.phase), c.tint);
        // The hint shows only where the phase has no status line.
        EXPECT_EQ(look.hintLine.has_value(), !c.statusLine.has_value());
        EXPECT_EQ(look.fieldEnabled, c.fieldEnabled);
        EXPECT_EQ(look.accepted, c.accepted);
        EXPECT_EQ(look.showsFailureLink, c.failureLink);
        // The draft is not blank, and only the face is compared here. Whether the button can be
        // clicked has its own test below.
        EXPECT_EQ(petSendButtonLook(c.phase, QStringLiteral("text")).face, c.face);
    }
}

TEST(MessageCardRules, WithNeitherStatusNorHintNothingShowsBetweenFieldAndNote) {
    // Default facts carry no hint and no sent text, and their phase has no status line, so each
    // optional part stays empty.
    const PetComposerLook look = petComposerLook({});
    EXPECT_FALSE(look.statusLine);
    EXPECT_FALSE(look.hintLine);
    EXPECT_FALSE(look.queueNote);
    EXPECT_FALSE(look.sentBubble);
}

TEST(MessageCardRules, OnlyTheExactProviderNamesChangeThePlaceholder) {
    // The comparison is exact: other capitals, a leading space or an empty name all fall back to
    // the Claude text, which serves as the default.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("codex"), QStringLiteral("Message this Codex session…")},
        {QStringLiteral("cursor"), QStringLiteral("Message this Cursor session…")},
        {QStringLiteral("claude"), QStringLiteral("Message this Claude session…")},
        {QStringLiteral("Codex"), QStringLiteral("Message this Claude session…")},
        {QStringLiteral("CURSOR"), QStringLiteral("Message this Claude session…")},
        {QStringLiteral(" codex"), QStringLiteral("Message this Claude session…")},
        {QString(), QStringLiteral("Message this Claude session…")},
    };
    // Several cases share one placeholder, so the provider is printed to tell which of them
    // failed.
    for (const auto& [provider, placeholder] : cases)
        EXPECT_EQ(petComposerPlaceholder(provider), placeholder) << provider.toStdString();
}

TEST(MessageCardRules, EditingChangesPlaceholderHelpAndOutline) {
    PetComposerFacts facts;
    facts.provider = QStringLiteral("codex");
    facts.fieldFocused = true;
    PetComposerLook look = petComposerLook(facts);
    EXPECT_EQ(look.placeholder, "Message this Codex session…");
    EXPECT_EQ(look.fieldHelp, "Return sends. Alt+Return starts a new line. Escape closes.");
    EXPECT_EQ(look.outline, PetFieldOutline::focused);
    facts.fieldFocused = false;
    EXPECT_EQ(petComposerLook(facts).outline, PetFieldOutline::line);
    // Editing wins over the other facts: the provider is still codex and the field is focused
    // again, yet placeholder, help and outline are all those of editing.
    facts.editing = true;
    facts.fieldFocused = true;
    look = petComposerLook(facts);
    EXPECT_EQ(look.placeholder, "Edit the queued message…");
    EXPECT_EQ(look.fieldHelp, "Return replaces the queued message. Escape keeps it as it was.");
    EXPECT_EQ(look.outline, PetFieldOutline::editing);
}

TEST(MessageCardRules, TheSentBubbleFollowsTheSentTextAndTurnsGoldOnlyWhenAccepted) {
    PetComposerFacts facts;
    facts.sentText = QStringLiteral("hello");
    facts.phase = SessionSendPhase::sending();
    // The bubble needs only the sent text, so it is there while the message is still on its way;
    // accepted waits for the phase to become landed or queued.
    EXPECT_EQ(petComposerLook(facts).sentBubble, "hello");
    EXPECT_FALSE(petComposerLook(facts).accepted);
    facts.phase = SessionSendPhase::queued(QStringLiteral("Queued."));
    EXPECT_TRUE(petComposerLook(facts).accepted);
}

TEST(SendButtonRules, FacesLabelsAndClickabilityByPhaseAndDraft) {
    struct Case {
        const char* name;
        SessionSendPhase phase;
        QString draft;
        PetSendButtonLook look;
    };
    const PetSendButtonLook plane{PetSendFace::plane, true, QStringLiteral("Send message"),
                                  QStringLiteral("Send (Return)")};
    // A copy that differs only in clickable: a button that cannot be pressed keeps the plane, its
    // label and its help.
    PetSendButtonLook dullPlane = plane;
    dullPlane.clickable = false;
    // The phase is decided first, and the draft matters only when idle or failed. So queued shows
    // the check even with an empty draft, and blocked stays dull even with text. A draft of
    // spaces, tabs and line breaks counts as empty.
    const QList<Case> cases{
        {"sending", SessionSendPhase::sending(), QStringLiteral("x"),
         {PetSendFace::ring, false, QStringLiteral("Sending"), QStringLiteral("Sending…")}},
        {"landed", SessionSendPhase::landed(QStringLiteral("ok")), QStringLiteral("x"),
         {PetSendFace::check, false, QStringLiteral("Sent"), QStringLiteral("The session has it.")}},
        {"queued", SessionSendPhase::queued(QStringLiteral("ok")), QString(),
         {PetSendFace::check, false, QStringLiteral("Sent"), QStringLiteral("The session has it.")}},
        {"idle with text", SessionSendPhase::idle(), QStringLiteral("hi"), plane},
        {"idle empty", SessionSendPhase::idle(), QString(), dullPlane},
        {"idle blank", SessionSendPhase::idle(), QStringLiteral("  \n\t "), dullPlane},
        {"failed with text", SessionSendPhase::failed(QStringLiteral("no")), QStringLiteral("retry"), plane},
        {"blocked with text", SessionSendPhase::blocked(QStringLiteral("off")), QStringLiteral("hi"), dullPlane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the look as a whole, so face, clickability, label and help are all checked in
        // one go.
        EXPECT_EQ(petSendButtonLook(c.phase, c.draft), c.look);
    }
}

TEST(QueuedRowsRules, FiveWaitingShowThreeRowsAndALinkToTheOtherTwo) {
    QList<QueuedSessionTurn> turns;
    // The turns go in as t4 down to t0, against their positions, so the input order is not the
    // order of the line.
    for (int position = 4; position >= 0; --position) turns << cardTurn(QStringLiteral("t%1").arg(position), position);
    const PetQueueLook look = petQueueLook(turns, std::nullopt, std::nullopt, cardAllFullText);
    EXPECT_EQ(look.header, "QUEUED 5");
    ASSERT_EQ(look.rows.size(), 3);
    EXPECT_EQ(look.rows[0].stateLabel, "Next");
    EXPECT_EQ(look.rows[1].stateLabel, "2nd in line");
    EXPECT_EQ(look.rows[2].stateLabel, "3rd in line");
    // Three rows are shown at most: 5 waiting less 3 shown leaves the 2 named here. The header
    // still counts all 5.
    EXPECT_EQ(look.overflowLink, "2 more in the session view");
    for (const PetQueuedRowLook& row : look.rows) {
        EXPECT_TRUE(row.showsCancel);
        EXPECT_EQ(row.stateTint, PetQueueTint::accent);
    }
}

TEST(QueuedRowsRules, DeliveringTurnsComeLastNeverCountAsHiddenAndCannotBeCancelled) {
    struct Case {
        const char* name;
        int waiting;
        int delivering;
        QStringList ids;
        QString header;
        std::optional<QString> link;
    };
    // Waiting turns take the three places first. With 2 waiting, one place is left for d0. With 4,
    // w0 to w2 fill them, and the link says 1 for w3 alone, since d0 is left out without being
    // counted. With none waiting the header reads 0 although two rows show.
    const QList<Case> cases{
        {"two waiting, one delivering", 2, 1, {"w0", "w1", "d0"}, "QUEUED 2", std::nullopt},
        {"four waiting, one delivering", 4, 1, {"w0", "w1", "w2"}, "QUEUED 4",
         QStringLiteral("1 more in the session view")},
        {"only delivering", 0, 2, {"d0", "d1"}, "QUEUED 0", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QueuedSessionTurn> turns;
        // The delivering turns are added first and their positions start at 0 as well, so neither
        // input order nor position would put them last; their status has to.
        for (int index = 0; index < c.delivering; ++index)
            turns << cardTurn(QStringLiteral("d%1").arg(index), index, QStringLiteral("delivering"));
        for (int index = 0; index < c.waiting; ++index) turns << cardTurn(QStringLiteral("w%1").arg(index), index);
        // Refused and expired turns are settled: they must appear neither in the rows nor in the
        // header count or the link.
        turns << cardTurn(QStringLiteral("r"), 0, QStringLiteral("refused"))
              << cardTurn(QStringLiteral("e"), 0, QStringLiteral("expired"));
        const PetQueueLook look = petQueueLook(turns, std::nullopt, std::nullopt, cardAllFullText);
        QStringList ids;
        for (const PetQueuedRowLook& row : look.rows) {
            ids << row.turn.clientTurnId;
            // With four waiting no delivering row is listed and this branch does not run; the
            // comparison of the ids below covers that case.
            if (row.turn.isDelivering()) {
                EXPECT_EQ(row.stateLabel, "Delivering…");
                EXPECT_EQ(row.stateTint, PetQueueTint::green);
                EXPECT_FALSE(row.showsCancel);
            }
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(look.header, c.header);
        EXPECT_EQ(look.overflowLink, c.link);
    }
}

TEST(QueuedRowsRules, NoRowsDrawNothing) {
    const QList<QueuedSessionTurn> settled{cardTurn(QStringLiteral("r"), 0, QStringLiteral("refused"))};
    const PetQueueLook look = petQueueLook(settled, std::nullopt, std::nullopt, cardAllFullText);
    EXPECT_TRUE(look.rows.isEmpty());
    // With no rows the header is empty too, unlike the case above where delivering rows stand
    // under "QUEUED 0".
    EXPECT_TRUE(look.header.isEmpty());
    EXPECT_FALSE(look.overflowLink);
}

TEST(QueuedRowsRules, UnfoldedRowShowsEditAndThePreviewNoteOnlyWithoutTheFullText) {
    // Two waiting and one delivering turn just fill the three places, so each pass below sees all
    // of them, one unfolded and two folded.
    const QList<QueuedSessionTurn> turns{cardTurn(QStringLiteral("mine"), 0), cardTurn(QStringLiteral("glasses"), 1),
                                         cardTurn(QStringLiteral("busy"), 0, QStringLiteral("delivering"))};
    // Only "mine" has its full text at hand; for the other two the card knows no more than the
    // preview.
    const auto fullText = [](const QueuedSessionTurn& turn) { return turn.clientTurnId == QLatin1String("mine"); };
    for (const QString& unfolded : {QStringLiteral("mine"), QStringLiteral("glasses"), QStringLiteral("busy")}) {
        SCOPED_TRACE(unfolded.toStdString());
        const PetQueueLook look = petQueueLook(turns, unfolded, std::nullopt, fullText);
        for (const PetQueuedRowLook& row : look.rows) {
            const bool open = row.turn.clientTurnId == unfolded;
            EXPECT_EQ(row.unfolded, open);
            // A delivering turn can be unfolded and read, but it is too late to edit it, so "busy"
            // never shows the edit button.
            EXPECT_EQ(row.showsEdit, open && row.turn.isWaiting());
            // The note depends on the missing full text and not on the status, so "glasses" and
            // "busy" both show it when open.
            EXPECT_EQ(row.showsPreviewNote, open && row.turn.clientTurnId != QLatin1String("mine"));
            EXPECT_EQ(row.textHelp, open ? "Fold" : "Show the whole message");
            EXPECT_EQ(row.textAccessibleName, open ? "Fold queued message" : "Show the whole queued message");
        }
    }
}

TEST(QueuedRowsRules, TheEditedRowKeepsItsPlaceAndReadsEditingInAmber) {
    const QList<QueuedSessionTurn> turns{cardTurn(QStringLiteral("a"), 0), cardTurn(QStringLiteral("b"), 1),
                                         cardTurn(QStringLiteral("c"), 2)};
    // The second argument names the unfolded turn, the third the edited one. Here nothing is
    // unfolded and "b" is being edited.
    const PetQueueLook look = petQueueLook(turns, std::nullopt, QStringLiteral("b"), cardAllFullText);
    ASSERT_EQ(look.rows.size(), 3);
    EXPECT_EQ(look.rows[1].turn.clientTurnId, "b");
    EXPECT_EQ(look.rows[1].stateLabel, "Editing");
    EXPECT_EQ(look.rows[1].stateTint, PetQueueTint::amber);
    EXPECT_EQ(look.rows[0].stateLabel, "Next");
    // The edited turn still counts in the line: "c" stays third and does not move up to second
    // while "b" reads "Editing".
    EXPECT_EQ(look.rows[2].stateLabel, "3rd in line");
}
