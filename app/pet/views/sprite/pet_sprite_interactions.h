#pragma once
// What the sprite's own controls do: the double click that opens or closes the pet's lists, the
// help text that names the pet's state, the right-click menu that calms or hides the pet, and the
// file dropped on it as its art.

#include <QString>
#include <functional>
#include <optional>

#include "models/sessions/claude_session.h"
#include "models/pet/pet_appearance.h"
#include "models/pet/pet_list_tab.h"
#include "pet_sprites/pet_sprite_pose.h"

class QMenu;
class QMimeData;

struct PetListFlags {
    bool sessionsOpen = false;
    bool finishedOpen = false;
    PetListTab lastOpen = PetListTab::running;
    friend bool operator==(const PetListFlags&, const PetListFlags&) = default;
};

namespace PetSpriteInteractions {

inline const QString hideTitle = QStringLiteral("Hide pet");

// An open list closes (both, remembering the finished one when it was open); otherwise the list
// last open opens when it has something, else the other one; with nothing to list, nothing opens.
PetListFlags toggledLists(const PetListFlags& current, bool hasSessions, bool hasFinished);

// The pose, and the focused session's state and provider, then how to reach the lists and the menu.
QString spriteHelp(PetSpritePose pose, const std::optional<ClaudeSession>& focus, bool hasList);

// The three motion choices as toggles, the current one on (switching it off keeps it), a
// divider, and "Hide pet".
void fillSpriteMenu(QMenu& menu, PetMotion current, std::function<void(PetMotion)> choose,
                    std::function<void()> hide);

// The file a drop on the pet makes its art: the first local file among the dropped addresses;
// none for text, web links or nothing.
std::optional<QString> droppedFile(const QMimeData* data);

}  // namespace PetSpriteInteractions
