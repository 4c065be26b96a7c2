#pragma once
// An operation the server committed whose receipt could not be saved afterwards, even into the room
// reserved for it (a reservation swept while the helper was held up, a receipt longer than its
// block, a failing disk, a home that refuses writes for a while: a remount read-only, a network home
// that stalls): a server closed without its receipt opens for nobody, so the helper that opened the
// operation, while it still holds the credential in memory, keeps trying for a bounded time to end
// it or to save its receipt, and only then gives up.

#include <optional>

class KivControlHelper;
class ReceiptSave;
struct MaintenanceLease;

// How long, from the commit, the helper keeps trying to end the operation or save its receipt: a
// home that takes writes again within it comes back serving (or goes on with the change).
constexpr double kUnrecordedOperationSeconds = 120;

// What became of an operation whose receipt could not be saved.
enum class UnrecordedOutcome {
    // The receipt reached the disk after all: the change goes on as asked.
    saved,
    // The operation was ended: the server's admissions are open again, the change was not made.
    ended,
    // Neither within the bound: the server keeps its admissions closed, and no receipt opens them.
    neither,
};

// A same-boot operation is released. A cross-boot one only a successor may release: where the
// committing server's own generation is among the authorized successors (every operation but the
// switch of a first managed install, whose successor is the candidate alone), once the drain has
// proved a safe restart (so that no work it protects is cut short), the job of that server is
// restarted and the new boot, which carries the operation, adopts and releases it, each step tried
// again until it holds (a home refusing writes refuses the service manager's records, so the restart
// itself is asked again; a server that cannot record the adoption answers it later). An operation no
// restart can end has its receipt saved (`save`, into its reserved room) again instead, until the
// disk takes it. All within kUnrecordedOperationSeconds of the helper's monotonic clock counted
// from `committedAt` (its uptime when the commit was asked; a waiting window, which a test home may
// shorten, `KivControlHelper::windowSeconds`): no step is begun that could not end within them, and
// a save that a stalling home holds up is not waited for past them (it ends by itself, later);
// never throws.
UnrecordedOutcome settleUnrecordedOperation(KivControlHelper& helper, const MaintenanceLease& lease,
                                            const ReceiptSave& save, double committedAt);

// The first save of the receipt of an operation committed at `committedAt`, on a step of its own
// waited for within the same bound: whether it was saved, or nothing when the home held it up past
// the bound (the save then ends by itself, later).
std::optional<bool> firstSaveWithinTheBound(const KivControlHelper& helper, const ReceiptSave& save,
                                            double committedAt);
