#pragma once
// Which of the pet's two lists was open last: the running sessions or the finished ones.

#include <QString>
#include <optional>

enum class PetListTab { running, done };

namespace pet_list_tab {

// "running" or "done", as the preference stores it.
QString storedText(PetListTab tab);
// Nothing for any other text.
std::optional<PetListTab> fromStoredText(const QString& text);

}  // namespace pet_list_tab
