#pragma once
// The import side of the Meetings section: the import pane's open flag and loads, the Fireflies
// key (stored, checked, removed), an import run and the import settings. The key is held by no
// member: it goes from the caller's text, trimmed, to the helper's standard input and is dropped.
// Overlapping calls each store their results when they finish; the shared flags count their calls.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/counted_flag.h"
#include "controller/core/helper_call_group.h"
#include "controller/core/helper_task.h"
#include "controller/meetings/library_detail_state.h"
#include "controller/meetings/meeting_engine_state.h"
#include "controller/meetings/meeting_pane_switch.h"
#include "controller/core/model_state.h"
#include "models/meetings/meeting_import.h"

class MeetingImportActions final : public ModelState {
public:
    MeetingImportActions(const ControllerServices& services, MeetingPaneSwitch& panes, LibraryDetailState& libraryDetail,
                         MeetingEngineState& engine, QObject* parent = nullptr);

    Published<MeetingImportState> meetingImport{*this, MeetingImportState()};
    // While a full load or an import run goes on.
    Published<bool> meetingImportLoading{*this, false};
    // The last failed import call's text, shown below the pane's cards.
    Published<std::optional<QString>> meetingImportError{*this, std::nullopt};
    Published<FirefliesKeyState> firefliesKey{*this, FirefliesKeyState()};
    // While a key is stored, checked or removed.
    Published<bool> firefliesKeyBusy{*this, false};
    // The outcome of the last key action, import run or settings change.
    Published<std::optional<QString>> firefliesKeyNote{*this, std::nullopt};
    Published<QList<MeetingRecorder>> meetingRecorders{*this, {}};
    // Days to look back: the server's window after a full load; the run card's picker writes it.
    Published<qint64> meetingImportWindow{*this, 30};

    // The Activity window shows the import pane while this holds.
    bool meetingImportRouteActive() const;
    // Closes the suggestions pane and the library's open meeting, opens this pane, clears its error
    // and starts a full load that nothing cancels.
    void openMeetingImport();
    // Closes the pane and clears its error and note; running loads go on and still store, but
    // neither their running nor their failure shows the pane again until it is opened.
    void closeMeetingImport();

    // Recorders, key state, import status (40 s) and engine status, one after another.
    void loadMeetingImport(std::function<void()> done = {}, HelperTask task = {});
    // "meeting-recorders-detect" (15 s); a failure empties the list without a word.
    void loadMeetingRecorders(std::function<void()> done = {}, HelperTask task = {});
    // "fireflies-key-status" (25 s); a failure resets the key state and sets the import error.
    void loadFirefliesKey(std::function<void()> done = {}, HelperTask task = {});
    // Trims the typed key; under 8 characters only notes so. Otherwise "fireflies-key-set" (60 s)
    // with the key on standard input, then the key state and the import status.
    void saveFirefliesKey(const QString& typedKey, std::function<void()> done = {});
    // "fireflies-key-check" (60 s), then the key state.
    void checkFirefliesKey(std::function<void()> done = {});
    // "fireflies-key-delete" (25 s), then the key state and the import status. Asks nothing.
    void deleteFirefliesKey(std::function<void()> done = {});
    // "meeting-import-run --window <days>" (60 s), then the import status.
    void runMeetingImport(std::function<void()> done = {});
    // "meeting-import-settings" with the given settings (25 s); nothing given, nothing sent.
    void setMeetingImportSettings(std::optional<bool> keepImporting, std::optional<QString> planCap,
                                  std::function<void()> done = {});

    static inline const QString shortKeyNote = QStringLiteral("That does not look like a Fireflies API key.");

private:
    void loadMeetingImportStatusOnly(std::function<void()> done);
    void runImportCall(const QStringList& arguments, double timeoutSeconds, std::optional<QByteArray> standardInput,
                       const HelperTask& task, HelperCompletionHandler completion);
    // A key action: the busy flag counted around the call, the note from its outcome, and on
    // success the reloads it names before done.
    void runKeyAction(const QStringList& arguments, double timeoutSeconds, std::optional<QByteArray> standardInput,
                      bool reloadsImportStatus, std::function<void()> done);

    const ControllerServices& services_;
    MeetingPaneSwitch& panes_;
    LibraryDetailState& libraryDetail_;
    MeetingEngineState& engine_;
    CountedFlag importLoading_{meetingImportLoading};
    CountedFlag keyBusy_{firefliesKeyBusy};
    HelperCallGroup calls_;
};
