/*
 * Three read-only status commands of one shape: each hands emitMergeRead its server route, a reply
 * title, a phrase for the feature and a number of its own, and does nothing else.
 */
#include "meetings/merge_status_commands.h"

#include "meetings/merge_route.h"

void emitFirefliesKeyStatus(const KivControlHelper& helper, const Arguments&) {
    emitMergeRead(helper, "/api/fireflies-key/status", "Fireflies key status", "check a Fireflies key", 15);
}

void emitMeetingImportStatus(const KivControlHelper& helper, const Arguments&) {
    emitMergeRead(helper, "/api/meeting-import/fireflies/status", "Import status", "import meetings", 20);
}

void emitMeetingEngineStatus(const KivControlHelper& helper, const Arguments&) {
    emitMergeRead(helper, "/api/meeting-engine/status", "Engine status", "show merge status", 45);
}
