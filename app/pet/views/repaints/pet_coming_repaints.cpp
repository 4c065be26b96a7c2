/*
 * Holds one announced uptime for each view in an object found among the window's children, so
 * views of the same window share it. The view pointers serve only as keys and are not
 * dereferenced.
 */
#include "pet/views/repaints/pet_coming_repaints.h"

#include <QWidget>

PetComingRepaints::PetComingRepaints(QWidget& window) : QObject(&window) {}

PetComingRepaints& PetComingRepaints::of(QWidget& window) {
    for (QObject* child : window.children())
        if (auto* repaints = dynamic_cast<PetComingRepaints*>(child)) return *repaints;
    return *new PetComingRepaints(window);
}

void PetComingRepaints::announce(const QObject& view, double uptime) { announced_.insert(&view, uptime); }

void PetComingRepaints::withdraw(const QObject& view) { announced_.remove(&view); }

// With 2, 5 and 3 announced, asking after 2 gives 3; passed times are skipped but stay stored.
std::optional<double> PetComingRepaints::nextAfter(double uptime) const {
    std::optional<double> earliest;
    for (const double at : announced_)
        if (at > uptime && (!earliest || at < *earliest)) earliest = at;
    return earliest;
}
