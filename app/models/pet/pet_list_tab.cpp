// The stored form of the pet's last open list.
#include "models/pet/pet_list_tab.h"

namespace pet_list_tab {

QString storedText(PetListTab tab) {
    return tab == PetListTab::running ? QStringLiteral("running") : QStringLiteral("done");
}

std::optional<PetListTab> fromStoredText(const QString& text) {
    if (text == QLatin1String("running")) return PetListTab::running;
    if (text == QLatin1String("done")) return PetListTab::done;
    return std::nullopt;
}

}  // namespace pet_list_tab
