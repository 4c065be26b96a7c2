// The import pane's loads, the Fireflies key actions, import runs and settings.
#include "controller/meetings/meeting_import_actions.h"

#include "models/json/lenient_fields.h"
#include "models/text/user_perceived_text.h"

// Runs the import pane's helper commands and publishes what they answer. The recorder, key, import
// and settings calls all go through runImportCall, and the actions then store the reply or reload
// the state it changed. A full load is a chain in which each step starts from the completion of
// the one before. The two counted flags span whole chains: begin comes before the first call and
// end in the last callback, so every path through a chain has to reach its end. Opening and
// closing go through the shared pane switch, whose left mark decides whether a running load may
// still show the pane.
MeetingImportActions::MeetingImportActions(const ControllerServices& services, MeetingPaneSwitch& panes,
                                           LibraryDetailState& libraryDetail, MeetingEngineState& engine,
                                           QObject* parent)
    : ModelState(parent), services_(services), panes_(panes), libraryDetail_(libraryDetail), engine_(engine) {}

// An open pane is enough by itself. Otherwise a load or an error can bring the pane up, as long as
// the user has not left it: with the pane closed and a full load running this is true before any
// close and false after one.
bool MeetingImportActions::meetingImportRouteActive() const {
    return panes_.meetingImportOpen.get() ||
           (!panes_.importLeft() && (meetingImportLoading.get() || meetingImportError->has_value()));
}

void MeetingImportActions::openMeetingImport() {
    libraryDetail_.closeLibraryDetail();
    // Opening also lifts the left mark that an earlier close set. It comes before the load, so the
    // route already holds when the loading flag rises.
    panes_.openImport();
    meetingImportError.set(std::nullopt);
    loadMeetingImport();
}

void MeetingImportActions::closeMeetingImport() {
    // The switch marks the pane as left before anything else changes, so a load still running
    // cannot keep the route active.
    panes_.closeImport();
    meetingImportError.set(std::nullopt);
    firefliesKeyNote.set(std::nullopt);
}

// Each call carries its own time limit, and standard input only where a caller passes some. The
// task decides how the request is run, and the handle it returns is kept in calls_ with the others
// of this object.
void MeetingImportActions::runImportCall(const QStringList& arguments, double timeoutSeconds,
                                         std::optional<QByteArray> standardInput, const HelperTask& task,
                                         HelperCompletionHandler completion) {
    const HelperRequest request{arguments, timeoutSeconds, std::move(standardInput)};
    calls_.add(task.run(services_.helper, request, this, std::move(completion)));
}

// The steps do not depend on each other's success: recorders and key state call their callback
// after a failure too, so the import status is asked for in any case. The same task is handed to
// every step.
void MeetingImportActions::loadMeetingImport(std::function<void()> done, HelperTask task) {
    // Raised once for the whole chain and lowered after the engine status. As the flag counts, an
    // import run that overlaps this load keeps it up until both have ended.
    importLoading_.begin();
    // The lambdas are mutable so that done can be moved on from step to step; a const capture
    // would be copied instead.
    loadMeetingRecorders([this, task, done = std::move(done)]() mutable {
        loadFirefliesKey([this, task, done = std::move(done)]() mutable {
            runImportCall({QStringLiteral("meeting-import-status")}, 40.0, std::nullopt, task,
                          [this, task, done = std::move(done)](const HelperResult& result) {
                              if (result.succeeded()) {
                                  meetingImport.set(MeetingImportState(result.response().details));
                                  // Read back from the state just set, so the line above has to
                                  // come first. This overwrites a number of days picked earlier.
                                  meetingImportWindow.set(meetingImport->windowDays);
                                  meetingImportError.set(std::nullopt);
                              } else {
                                  meetingImportError.set(result.error().errorDescription());
                              }
                              engine_.loadMeetingEngineStatus(
                                  [this, done] {
                                      importLoading_.end();
                                      if (done) done();
                                  },
                                  task);
                          });
        }, task);
    }, task);
}

void MeetingImportActions::loadMeetingRecorders(std::function<void()> done, HelperTask task) {
    runImportCall({QStringLiteral("meeting-recorders-detect")}, 15.0, std::nullopt, task,
                  [this, done = std::move(done)](const HelperResult& result) {
                      if (result.succeeded())
                          meetingRecorders.set(lenient_fields::decodeEach<MeetingRecorder>(
                              result.response().details.value(QStringLiteral("recorders"))));
                      else
                          meetingRecorders.set({});
                      // Runs after a failure as well, since loadMeetingImport continues its chain
                      // from here.
                      if (done) done();
                  });
}

void MeetingImportActions::loadFirefliesKey(std::function<void()> done, HelperTask task) {
    runImportCall({QStringLiteral("fireflies-key-status")}, 25.0, std::nullopt, task,
                  [this, done = std::move(done)](const HelperResult& result) {
                      if (result.succeeded()) {
                          firefliesKey.set(FirefliesKeyState(result.response().details));
                      } else {
                          // A default state replaces the old one, so a key state that could not be
                          // confirmed is not shown as current.
                          firefliesKey.set(FirefliesKeyState());
                          meetingImportError.set(result.error().errorDescription());
                      }
                      if (done) done();
                  });
}

// The short reload after key actions and import runs. Unlike the full load it raises no flag
// itself and leaves meetingImportWindow alone, so the days the user picked survive an import run.
void MeetingImportActions::loadMeetingImportStatusOnly(std::function<void()> done) {
    runImportCall({QStringLiteral("meeting-import-status")}, 40.0, std::nullopt, HelperTask(),
                  [this, done = std::move(done)](const HelperResult& result) {
                      if (result.succeeded()) {
                          meetingImport.set(MeetingImportState(result.response().details));
                          meetingImportError.set(std::nullopt);
                      } else {
                          meetingImportError.set(result.error().errorDescription());
                      }
                      if (done) done();
                  });
}

// Saving, checking and deleting differ just in their arguments, time limit, input and whether the
// import status is read again.
void MeetingImportActions::runKeyAction(const QStringList& arguments, double timeoutSeconds,
                                        std::optional<QByteArray> standardInput, bool reloadsImportStatus,
                                        std::function<void()> done) {
    keyBusy_.begin();
    // Shared by the three ways out: a failed action, a success followed by the key state, and a
    // success followed by key state and import status. Exactly one of them runs it, which keeps
    // begin and end paired. The flag drops before done, so done may start another key action.
    auto finish = [this, done = std::move(done)] {
        keyBusy_.end();
        if (done) done();
    };
    runImportCall(arguments, timeoutSeconds, std::move(standardInput), HelperTask(),
                  [this, reloadsImportStatus, finish = std::move(finish)](const HelperResult& result) {
                      if (!result.succeeded()) {
                          // A failed action reloads nothing; firefliesKey keeps the state it had
                          // before the attempt.
                          firefliesKeyNote.set(result.error().errorDescription());
                          finish();
                          return;
                      }
                      firefliesKeyNote.set(result.response().message);
                      loadFirefliesKey([this, reloadsImportStatus, finish] {
                          if (reloadsImportStatus)
                              loadMeetingImportStatusOnly(finish);
                          else
                              finish();
                      });
                  });
}

void MeetingImportActions::saveFirefliesKey(const QString& typedKey, std::function<void()> done) {
    const QString key = typedKey.trimmed();
    // Counted as the user sees characters, so a pasted key of combining marks is not let through.
    if (user_perceived_text::boundaries(key).size() - 1 < 8) {
        firefliesKeyNote.set(shortKeyNote);
        // The caller hears back even though no call was made and the busy flag was not raised.
        if (done) done();
        return;
    }
    // The key travels on standard input because a process's arguments can be visible to other
    // processes.
    runKeyAction({QStringLiteral("fireflies-key-set")}, 60.0, key.toUtf8(), true, std::move(done));
}

void MeetingImportActions::checkFirefliesKey(std::function<void()> done) {
    runKeyAction({QStringLiteral("fireflies-key-check")}, 60.0, std::nullopt, false, std::move(done));
}

void MeetingImportActions::deleteFirefliesKey(std::function<void()> done) {
    runKeyAction({QStringLiteral("fireflies-key-delete")}, 25.0, std::nullopt, true, std::move(done));
}

// The loading flag stays up across the run and the status reload behind it, so the pane does not
// look finished while it still shows the old status.
void MeetingImportActions::runMeetingImport(std::function<void()> done) {
    importLoading_.begin();
    // The days are read once, at the start: with the initial 30 the helper gets "--window 30", and
    // a later change of the picker affects the next run.
    const QStringList arguments{QStringLiteral("meeting-import-run"), QStringLiteral("--window"),
                                QString::number(meetingImportWindow.get())};
    runImportCall(arguments, 60.0, std::nullopt, HelperTask(), [this, done = std::move(done)](const HelperResult& result) {
        if (result.succeeded()) {
            firefliesKeyNote.set(result.response().message);
            meetingImportError.set(std::nullopt);
        } else {
            meetingImportError.set(result.error().errorDescription());
        }
        loadMeetingImportStatusOnly([this, done] {
            importLoading_.end();
            if (done) done();
        });
    });
}

// An empty optional means "leave this setting as it is", which differs from false: keepImporting =
// false with no plan sends "--keep-importing false" and no "--plan".
void MeetingImportActions::setMeetingImportSettings(std::optional<bool> keepImporting, std::optional<QString> planCap,
                                                    std::function<void()> done) {
    if (!keepImporting && !planCap) {
        if (done) done();
        return;
    }
    QStringList arguments{QStringLiteral("meeting-import-settings")};
    if (keepImporting)
        arguments << QStringLiteral("--keep-importing") << (*keepImporting ? QStringLiteral("true") : QStringLiteral("false"));
    if (planCap) arguments << QStringLiteral("--plan") << *planCap;
    runImportCall(arguments, 25.0, std::nullopt, HelperTask(), [this, done = std::move(done)](const HelperResult& result) {
        if (result.succeeded()) {
            // The reply's details are decoded as a complete import state, so no separate status
            // load follows.
            meetingImport.set(MeetingImportState(result.response().details));
            firefliesKeyNote.set(result.response().message);
        } else {
            meetingImportError.set(result.error().errorDescription());
        }
        if (done) done();
    });
}
