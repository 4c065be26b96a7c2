// The ledger slot as a widget (offscreen): the bar's segments and caption, the pills' states,
// and what pressing each pill does to the model's lists and focus.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/controller/controller_fixture.h"
#include "app/pet/pet_model_support.h"
#include "pet/views/motion/ledger_breathing.h"
#include "pet/views/outline/pet_shaped_edges.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/outline/pet_window_outline.h"
#include "pet/views/rows/pet_ledger_slot.h"

namespace {

using pet_model_support::row;

// Builds slots over the fixture's model and records what they ask to open. A slot captures the
// fixture by pointer, so it must be destroyed before the fixture; the tests keep each one in a
// local or a temporary.
class PetLedgerSlotTest : public ControllerFixture {
protected:
    PetState& pet() { return model().pet(); }
    // Each call builds a new view from the model as it is now. The reveal callback reads
    // `revealed` when it is called, so a test can change the answer after the view exists.
    std::unique_ptr<PetLedgerSlotView> slot() {
        return std::make_unique<PetLedgerSlotView>(
            model(),
            PetViewActions{[this](const ClaudeSession& s) { openedInControl << s.id; },
                           [this](const ClaudeSession& s) { openedInPlatform << s.id; }},
            [this] { return revealed; });
    }
    // Matches the bare label, not the shown text, which has the count after it. The pill belongs
    // to the view and must not be used once the view is gone; in `pill(*slot(), ...)->click()` the
    // temporary view lasts until the end of the statement.
    PetLedgerPill* pill(const PetLedgerSlotView& view, const QString& label) {
        for (PetLedgerPill* pill : view.pills())
            if (pill->pill().label == label) return pill;
        return nullptr;
    }

    // The root's rule, as the slot reads it.
    bool revealed = true;
    QStringList openedInControl;
    QStringList openedInPlatform;
};

// Without a compositor the X server shows each pixel of the pet's cut window as the colour the
// window holds there, which in a premultiplied drawing is its colour multiplied by its opacity. The
// pixels of the pill's soft edge (partly transparent as drawn) that `hardened` would show so
// near-black, where the pill's own colour is not.
int darkenedEdgePixels(const QImage& drawn, const QImage& hardened) {
    const auto brightest = [](QRgb colour) { return std::max({qRed(colour), qGreen(colour), qBlue(colour)}); };
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb soft = drawn.pixel(x, y);
            // Skips pixels that are fully clear or fully opaque, and those whose own colour is
            // already dark. A channel of 200 at alpha 60 is stored as 47, so showing it unchanged
            // would put a near-black dot where the pill is bright; that is what gets counted.
            if (qAlpha(soft) == 0 || qAlpha(soft) == 255 || brightest(qUnpremultiply(soft)) < 64) continue;
            const QRgb shown = hardened.pixel(x, y);
            if (qAlpha(shown) > 0 && brightest(shown) < 64) ++count;
        }
    return count;
}

// Only the children flag is passed, which leaves out the window background. With it the corners
// would be filled and there would be no soft edge to examine.
QImage renderedPill(const PetLedgerRules::Pill& pill) {
    PetLedgerPill shown(pill, PetSize{});
    QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    shown.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    return drawn;
}

// The pet's window hardens what it sends to an X server without a compositor (its test on a real
// X server counts the screen); here, that a pill so hardened keeps no near-black edge and is
// still drawn, a disabled one at its lowered opacity too.
TEST_F(PetLedgerSlotTest, APillHardenedForACutWindowShowsNoNearBlackPixelsAtItsRoundedEnds) {
    PetLedgerRules::Pill pill;
    pill.label = QStringLiteral("RUNNING");
    pill.count = 3;
    pill.enabled = true;
    PetLedgerRules::Pill open = pill;
    open.open = true;
    PetLedgerRules::Pill disabled = pill;
    disabled.enabled = false;
    for (const PetLedgerRules::Pill& each : {pill, open, disabled}) {
        // Tells the three states apart in a failure message: 2 for the plain pill, 3 for the open
        // one, 0 for the disabled one.
        SCOPED_TRACE(int(each.open) + 2 * int(each.enabled));
        const QImage drawn = renderedPill(each);
        // The copy shares its pixels until it is changed, so hardening it leaves `drawn` with the
        // soft alpha needed for the comparison.
        QImage shaped = drawn;
        petHardenEdges(shaped);
        EXPECT_EQ(darkenedEdgePixels(drawn, shaped), 0);
        // Guards the check above, which an image hardened to nothing would also pass: more than a
        // third of the pixels must be fully opaque.
        int drawnPixels = 0;
        for (int y = 0; y < shaped.height(); ++y)
            for (int x = 0; x < shaped.width(); ++x) drawnPixels += qAlpha(shaped.pixel(x, y)) == 255;
        EXPECT_GT(drawnPixels, shaped.width() * shaped.height() / 3) << "the pill is still drawn, a disabled one too";
    }
    // Where a compositor blends the edges the pill keeps them soft.
    const QImage composited = renderedPill(pill);
    int soft = 0;
    // The remainder is 0 for alpha 0 and 255 alike, so just the partly transparent pixels add to
    // the count.
    for (int y = 0; y < composited.height(); ++y)
        for (int x = 0; x < composited.width(); ++x) soft += qAlpha(composited.pixel(x, y)) % 255 != 0;
    EXPECT_GT(soft, 0);
}

TEST_F(PetLedgerSlotTest, AnIdleLedgerShowsAnEmptyTrackAndOnlyThePillsItCanUse) {
    const std::unique_ptr<PetLedgerSlotView> view = slot();
    EXPECT_TRUE(view->track()->spans().isEmpty());
    EXPECT_FALSE(view->track()->breathes());
    EXPECT_EQ(view->caption()->text(), "IDLE");
    EXPECT_EQ(view->caption()->drawnColor(), kivSecondaryTextColor(view->caption()));
    EXPECT_EQ(view->height(), 42);
    for (const char* label : {"RUNNING", "DONE", "WAITING"}) EXPECT_FALSE(pill(*view, label)->isEnabled()) << label;

    // A dismissed session enables RUNNING although no session is live, since the list still has
    // something to show. The check uses a new slot built after the change.
    pet().petDismissals.set(PetDismissals({{"claude:x", "1"}}));
    EXPECT_TRUE(pill(*slot(), "RUNNING")->isEnabled());
}

// One waiting and two running share 150 as 50 and 100, and the gap of 1 puts the running segment
// at 51. The pills have their counts even while hidden, and the caption changes from the idle grey
// to the plate's ink.
TEST_F(PetLedgerSlotTest, TheBarSharesItsWidthAndTheRunningSegmentBreathesUnlessMotionIsReduced) {
    pet().petSessions.set({row("w", "waiting"), row("r1", "running"), row("r2", "running")});
    revealed = false;
    const std::unique_ptr<PetLedgerSlotView> view = slot();
    ASSERT_EQ(view->track()->spans().size(), 2);
    EXPECT_DOUBLE_EQ(view->track()->spans()[0].width, 50);
    EXPECT_DOUBLE_EQ(view->track()->spans()[1].x, 51);
    EXPECT_TRUE(view->track()->breathes());
    // Grabbing forces a real paint at the wider size, which building the view alone would not do.
    view->resize(392, view->height());
    EXPECT_FALSE(view->grab().isNull());
    EXPECT_EQ(pill(*view, "RUNNING")->text(), "RUNNING 2");
    EXPECT_EQ(pill(*view, "WAITING")->text(), "WAITING 1");
    EXPECT_EQ(view->caption()->drawnColor(), KivPalette::plateInk.resolved(view->caption()));
    EXPECT_TRUE(view->pillsFace()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Reduced motion is checked on a new slot: the sessions are the same, and only the motion
    // setting stops the breathing.
    pet().appearance.setPetMotion(PetMotion::still);
    EXPECT_FALSE(slot()->track()->breathes());
}

TEST_F(PetLedgerSlotTest, TheBreathingSegmentIsALayerOverItsSpanAloneThatKeepsTheWindowOutlineSoABreathRepaintsOnlyThat) {
    pet().petSessions.set({row("w", "waiting"), row("r1", "running"), row("r2", "running")});
    const std::unique_ptr<PetLedgerSlotView> view = slot();
    PetLedgerTrack* track = view->track();
    ASSERT_EQ(track->spans().size(), 2);
    const PetLedgerRules::SegmentSpan running = track->spans()[1];
    // The layer has no name to look up, so it is found as the direct child of the track that owns
    // a LedgerBreathing.
    QWidget* breathing = nullptr;
    for (QWidget* child : track->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->findChild<LedgerBreathing*>()) breathing = child;
    ASSERT_NE(breathing, nullptr);
    EXPECT_EQ(breathing->graphicsEffect(), nullptr) << "it paints its own fade, with no offscreen pass";
    EXPECT_TRUE(keepsPetWindowOutline(*breathing)) << "it draws only over the track";
    // The ends round outward so that a fractional span is covered in full: a start of 38.5 would
    // give 38. Here the span runs from 51 to 151, one past the bar's 150, hence the intersection
    // with the track.
    EXPECT_EQ(breathing->geometry(), QRect(int(std::floor(running.x)), 0,
                                           int(std::ceil(running.x + running.width)) - int(std::floor(running.x)),
                                           track->height()) &
                                         track->rect())
        << "its span, within the track";
}

TEST_F(PetLedgerSlotTest, HiddenPillsCatchNoClicksAndTheSlotFollowsTheRevealAsThePetChanges) {
    pet().petSessions.set({row("r", "running")});
    revealed = false;
    const std::unique_ptr<PetLedgerSlotView> view = slot();
    EXPECT_FALSE(view->showsPills());
    EXPECT_TRUE(view->pillsFace()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Changing `revealed` notifies nobody. It has to be set first, and the model change after it
    // is what makes the slot ask again.
    revealed = true;
    pet().petHoverRevealed.set(true);
    EXPECT_TRUE(view->showsPills());
    EXPECT_FALSE(view->pillsFace()->testAttribute(Qt::WA_TransparentForMouseEvents));
    revealed = false;
    // A change in the message card works as a trigger too, not just the hover value.
    model().petMessageCard().petComposeDraft.set("typing");
    EXPECT_FALSE(view->showsPills());
    EXPECT_TRUE(view->pillsFace()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST_F(PetLedgerSlotTest, DoneOpensTheFinishedListClosingTheSessionListAndClosesItAgain) {
    PetCompletion entry;
    entry.id = QStringLiteral("claude:f");
    entry.sessionId = QStringLiteral("f");
    entry.finishedAt = clock.now();
    pet().petCompletions.set({entry});
    pet().petSessions.set({row("r", "running")});
    pet().petExpanded.set(true);
    // Index 1 is DONE. Starting with the session list open lets one click show both effects,
    // opening one list and closing the other.
    slot()->pills()[1]->click();
    EXPECT_TRUE(pet().petCompletionsExpanded.get());
    EXPECT_FALSE(pet().petExpanded.get());
    EXPECT_EQ(pet().petLastOpenList.get(), PetListTab::done);
    // A new view picks up the open state left in the model by the previous one, so the second
    // click closes the list instead of opening it again.
    const std::unique_ptr<PetLedgerSlotView> open = slot();
    EXPECT_TRUE(pill(*open, "DONE")->pill().open);
    pill(*open, "DONE")->click();
    EXPECT_FALSE(pet().petCompletionsExpanded.get());
    pill(*slot(), "RUNNING")->click();
    EXPECT_TRUE(pet().petExpanded.get());
    EXPECT_EQ(pet().petLastOpenList.get(), PetListTab::running);
}

// With a single waiting session the click opens it in the platform and moves the pet's focus to
// it, leaving the session list shut.
TEST_F(PetLedgerSlotTest, WaitingJumpsToTheOneWaitingSessionAndOpensTheListForSeveral) {
    pet().petSessions.set({row("r", "running"), row("w", "waiting")});
    pill(*slot(), "WAITING")->click();
    EXPECT_EQ(openedInPlatform, QStringList{"claude:w"});
    EXPECT_EQ(pet().petFocusID.get(), QString("claude:w"));
    EXPECT_FALSE(pet().petExpanded.get());

    // Starts from the finished list so that the switch to the session list can be seen.
    pet().petLastOpenList.set(PetListTab::done);
    pet().petCompletionsExpanded.set(true);
    pet().petSessions.set({row("w", "waiting"), row("e", "error")});
    pill(*slot(), "WAITING")->click();
    // Still the one entry from the first click: with two candidates nothing more is opened.
    EXPECT_EQ(openedInPlatform, QStringList{"claude:w"});
    EXPECT_TRUE(pet().petExpanded.get());
    EXPECT_FALSE(pet().petCompletionsExpanded.get());
    // The last opened list stays at done, as the WAITING rule leaves it, although the session list
    // is the one now showing.
    EXPECT_EQ(pet().petLastOpenList.get(), PetListTab::done);
}

}  // namespace
