/*
 * Computes the outcome of a double click, a right click and a drop, and leaves applying it to the
 * caller. toggledLists steps from one set of flags to the next, while the menu reports through the
 * two functions it is given. The menu's entries share one piece of state, the motion chosen last.
 */
#include "pet/views/sprite/pet_sprite_interactions.h"

#include <QActionGroup>
#include <QMenu>
#include <QMimeData>
#include <memory>

#include "models/pet/pet_session_lines.h"

namespace PetSpriteInteractions {

PetListFlags toggledLists(const PetListFlags& current, bool hasSessions, bool hasFinished) {
    if (current.sessionsOpen || current.finishedOpen)
        return {false, false, current.finishedOpen ? PetListTab::done : PetListTab::running};
    PetListFlags next = current;
    const bool finishedFirst = current.lastOpen == PetListTab::done;
    // When the finished list was last open but is now empty, the sessions branch gets its turn,
    // and the reverse holds as well. Opening leaves lastOpen as it was; closing is what writes it.
    if (finishedFirst ? hasFinished : !hasSessions && hasFinished)
        next.finishedOpen = true;
    else if (hasSessions)
        next.sessionsOpen = true;
    return next;
}

QString spriteHelp(PetSpritePose pose, const std::optional<ClaudeSession>& focus, bool hasList) {
    static const QString separator = QStringLiteral(" \u00b7 ");
    QString head = PetSpritePoses::title(pose);
    if (focus) head += separator + pet_session_lines::stateCaption(*focus) + separator + focus->providerLabel();
    const QString tail =
        hasList ? QStringLiteral(" \u00b7 double-click for the session list \u00b7 right-click to hide or calm it")
                : QStringLiteral(" \u00b7 right-click to hide or calm it");
    return head + tail;
}

void fillSpriteMenu(QMenu& menu, PetMotion current, std::function<void(PetMotion)> choose,
                    std::function<void()> hide) {
    // Exclusive: the chosen motion stays on until another is chosen.
    auto* motions = new QActionGroup(&menu);
    motions->setExclusive(true);
    // Shared ownership lets the handlers use this value after the function has returned, and lets
    // each one see a choice made through another.
    const auto chosen = std::make_shared<PetMotion>(current);
    for (PetMotion motion : PetMotions::allCases()) {
        QAction* toggle = menu.addAction(PetMotions::title(motion));
        toggle->setCheckable(true);
        toggle->setChecked(motion == current);
        motions->addAction(toggle);
        // Choosing the motion already on switches nothing.
        QObject::connect(toggle, &QAction::triggered, &menu, [choose, motion, chosen](bool on) {
            if (!on || motion == *chosen) return;
            *chosen = motion;
            // The shared value is already updated here, so choosing the earlier motion again
            // counts as a change. An empty function is accepted and skipped.
            if (choose) choose(motion);
        });
    }
    menu.addSeparator();
    QAction* hideAction = menu.addAction(hideTitle);
    QObject::connect(hideAction, &QAction::triggered, &menu, [hide] {
        if (hide) hide();
    });
}

std::optional<QString> droppedFile(const QMimeData* data) {
    // A null pointer is allowed, so it has to be tested before hasUrls is called.
    if (!data || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return std::nullopt;
}

}  // namespace PetSpriteInteractions
