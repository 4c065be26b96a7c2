/*
 * Builds the session card in one pass from the pet's current state: sections with a header and
 * rows each, then a restore button if there is something to bring back. Each row gets a runner
 * bound to its own session, so a press or menu choice arrives in run, which passes it to the view
 * actions, the composer or the dismissals. The widgets are not updated afterwards; the state they
 * show is that of construction.
 */
#include "pet/views/rows/pet_session_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "design/look/kiv_icon_registry.h"
#include "design/look/kiv_palette.h"
#include "design/look/kiv_type.h"
#include "pet/views/widgets/pet_widgets.h"
#include "pet/views/rules/pet_session_list_rules.h"

PetSessionListView::PetSessionListView(ControllerModel& model, PetRowHover& hover, PetViewActions actions,
                                       QWidget* parent)
    : QWidget(parent), model_(model), hover_(hover), actions_(std::move(actions)) {
    const PetSize size = model_.pet().petSize.get();
    // Decided from the number of sessions before anything is laid out, and handed to the card
    // together with the height meant for scrolling.
    scrolls_ = PetSessionListRules::scrolls(model_.pet().petSessions->size());
    petPlaceInListCard(this, size, buildContent(size), scrolls_, size.length(PetSessionListRules::scrollHeight));
}

QWidget* PetSessionListView::buildContent(const PetSize& size) {
    PetState& pet = model_.pet();
    const QList<ClaudeSession> sessions = pet.petSessions.get();
    // One clock reading serves the whole list, so that all rows are worked out against the same
    // moment.
    const QDateTime now = model_.clock().now();
    // Worked out over all sessions, not per section, so two that look alike are found even when
    // they stand under different headers.
    const QSet<QString> lookAlikes = PetRowRules::indistinguishableSessionIDs(sessions);
    const PetRowSurroundings surroundings{size, petViewsReduceMotion(pet), model_.clock(), model_.timers()};

    auto* content = new QWidget();
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (const PetSessionListRules::Section& section : PetSessionListRules::sections(sessions)) {
        stack->addWidget(sectionHeader(PetSessionListRules::headerText(section), section.dot, size, content));
        // Reset for each section: a divider goes before every row but the first, so three rows get
        // two dividers and none sits right under the header.
        bool first = true;
        for (const ClaudeSession& session : section.sessions) {
            if (!first) stack->addWidget(new PetDivider(content));
            first = false;
            // Whether a platform handler was supplied is one of the facts, so the row rules can
            // take it into account when choosing what to offer.
            const PetRowRules::SessionFacts facts{pet.composer.canMessagePetSession(session), pet.dismissals.canDismissPetSession(session),
                                                  bool(actions_.openInPlatform)};
            const PetRowContent row = section.missionRows
                                          ? PetRowRules::missionRow(session, section.dot, facts, now, lookAlikes)
                                          : PetRowRules::idleRow(session, facts, now, lookAlikes);
            // The session is captured by value because the local lists end with this method while
            // the row lives on. A press therefore acts on the session as it was when the list was
            // built.
            auto* view = new PetRowView(
                row, [this, session](PetRowAction action) { run(session, action); }, hover_, surroundings,
                content);
            stack->addWidget(view);
            rows_.append(view);
        }
    }
    // Without a text there is neither divider nor button, and restoreButton_ stays null.
    if (const std::optional<QString> restore = PetSessionListRules::restoreText(pet.petDismissals->stamps().size())) {
        stack->addWidget(new PetDivider(content));
        auto* button = new PetLayoutButton(content);
        button->setToolTip(PetSessionListRules::restoreHelp);
        button->setAccessibleName(*restore);
        auto* label = new QHBoxLayout(button);
        label->setContentsMargins(0, int(size.length(6)), 0, int(size.length(6)));
        label->setSpacing(int(size.length(6)));
        // The icon's side follows the type size, so it scales with the caption beside it.
        const int side = int(size.typeSize(9));
        auto* symbol = new QLabel(button);
        symbol->setPixmap(IconRegistry::icon(PetSessionListRules::restoreSymbol, kivSecondaryTextColor(button))
                              .pixmap(side, side));
        symbol->setFixedSize(side, side);
        label->addWidget(symbol);
        label->addWidget(new PetTextLine(*restore, KivType::body(size.typeSize(10)), PetRowTint::secondary, button), 1);
        connect(button, &QAbstractButton::clicked, this, [this] { model_.pet().dismissals.restorePetDismissals(); });
        stack->addWidget(button);
        restoreButton_ = button;
    }
    return content;
}

QWidget* PetSessionListView::sectionHeader(const QString& text, PetRowTint dot, const PetSize& size,
                                           QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, int(size.length(7)), 0, int(size.length(3)));
    line->setSpacing(int(size.length(5)));
    line->addWidget(new PetDot(dot, size.length(6), header), 0, Qt::AlignVCenter);
    auto* title = new PetTextLine(text, KivType::mono(size.typeSize(8), KivType::Weight::bold), PetRowTint::secondary,
                                  header);
    title->setKerning(0.5);
    line->addWidget(title, 1);
    return header;
}

// Both open actions move the pet's focus to the session before calling out, so the handler already
// finds it set, and the focus moves even if no handler was supplied. Sending and clearing leave
// the focus alone.
void PetSessionListView::run(const ClaudeSession& session, PetRowAction action) {
    PetState& pet = model_.pet();
    switch (action) {
    case PetRowAction::openInPlatform:
        pet.petFocusID.set(session.id);
        if (actions_.openInPlatform) actions_.openInPlatform(session);
        return;
    case PetRowAction::openInControl:
        pet.petFocusID.set(session.id);
        if (actions_.openInControl) actions_.openInControl(session);
        return;
    case PetRowAction::send: pet.composer.openPetComposer(session); return;
    case PetRowAction::clear: pet.dismissals.dismissPetSession(session); return;
    }
}
