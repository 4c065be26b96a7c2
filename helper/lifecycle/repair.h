#pragma once
// "repair": settle whatever a lifecycle change left inconsistent. An unfinished generation switch
// is finished when its candidate already runs healthy and undone otherwise; without one, the
// active generation is verified, the recovery controller put back, and the server either kept
// stopped (the user's choice) or reloaded from a rebuilt launch agent and verified. Reconcile
// calls it too, under the operation lock it already holds.

class KivControlHelper;

// Prints "Inspecting managed runtime…" (then "Recovering an interrupted update…" when a switch was
// left) and emits the commit's or the restore's sentence, "Recovery controller repaired; Kiv
// remains stopped by user choice" or "Managed runtime repaired and verified", followed by what the
// repair did for the startup entry that loads the agents at login, or what still keeps it from
// doing so, where that entry (on Linux) was or is not what it should be. Throws "No managed
// installation exists to repair." and the errors of the steps it runs; a left switch's record
// stays on disk when settling it fails.
void repair(KivControlHelper& helper);
