#pragma once
// Room on disk for a lifecycle change, asked before the change touches the server: once the server
// has committed an operation, drained or been booted out, a record that cannot be written leaves it
// neither serving nor stopped. Asking is not enough for the records written right after the step
// that cannot be undone (a disk fills between the check and the save), so their room is reserved
// before it (`reserveRoom`). And where the server stands, in the sentence of a change that failed
// for want of space, so that the user knows whether anything serves.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/durable_write.h"

class KivControlHelper;

// The room a change's records take, in blocks of 4 KiB (every record fits one). A change that
// commits a new operation on the server (a stop, a restart, the switch of an update or a rollback)
// writes three records that were not there (the receipt, the note of what was asked that stands for
// it until it is saved, the server's own record of the operation), replaces one of the others at a
// time (the transaction, the manifest, the launch agent), whose old copy is freed only by the
// rename, and has the service manager record the job it disables or loads.
inline constexpr std::uintmax_t kRoomToCommitAnOperation = 5;
// The commit itself, whatever the change: the operation's receipt (reserved before the server is
// asked, `state/state_files.h`), the note of what was asked that stands for it until it is saved
// (`saveAskedOperation`), and the server's own record of it.
inline constexpr std::uintmax_t kRoomToRecordACommit = 3;
// A start hands an operation already committed to the server it loads: the server replaces its
// record, the helper replaces one of its own at a time, and the service manager records the job.
inline constexpr std::uintmax_t kRoomToHandOverAnOperation = 3;

// Throws FullDiskError "There is no room to record <change>, so nothing was changed. <where the
// server stands>" (then the full-disk advice for what the disk lacks) when a folder the change
// writes its records to (the runtime folder, the server's folder ~/.kiv-glasses, the launch agents)
// has fewer than `blocks` free, or fewer files (inodes) than that, or the user's quota allows less
// (`roomShortfall`).
void requireRoomForLifecycleChange(const KivControlHelper& helper, std::string_view change, std::uintmax_t blocks);
// Throws that refusal, ending with `advice`: the room for `change`'s records could not be had.
[[noreturn]] void refuseForWantOfRoom(const KivControlHelper& helper, std::string_view change, std::string_view advice);
// The room `reserve` takes ahead for a record of `change` (`state/state_files.h`), or that refusal
// when the disk cannot give it.
ReservedDurableFile reserveRoom(const KivControlHelper& helper, std::string_view change,
                                const std::function<ReservedDurableFile()>& reserve);
// The room of a restart or a reload, `change`, asked before the drain: the room of a change that
// commits an operation (`requireRoomForLifecycleChange`), and the successor's record of its
// adoption reserved in the server's folder (~/.kiv-glasses), returned. A restart or a reload
// replaces nothing of the helper's after the commit whose old copy would free a block, and the
// server's record of the commit may have taken the last one; the caller gives the block back
// (destroys it) right before the service manager starts the successor. Or that refusal.
ReservedDurableFile reserveRoomForARestart(const KivControlHelper& helper, std::string_view change);

// What the folder where the server keeps its own state (~/.kiv-glasses) lacks of the room of a
// change that commits an operation (`roomShortfall`): a refusal of the server is then put down to
// the full disk.
std::optional<std::string_view> serversFolderShortfall(const KivControlHelper& helper);

// "The server is not running.", "The server is still running." (it accepts work), or "The server is
// running with its admissions closed.", as the listeners and the server's maintenance status say now.
std::string whereTheServerStands(const KivControlHelper& helper);
