#pragma once
// One open meeting of the library: opening a row fetches its detail (one fetch at a time; a newer
// open or a close cancels the running one, which stops its helper), and the open meeting can be
// copied in three forms and revealed in the file manager.

#include <QString>
#include <optional>

#include "controller/core/controller_services.h"
#include "controller/core/core_state.h"
#include "controller/core/model_state.h"
#include "models/meetings/library_meeting.h"
#include "models/meetings/library_meeting_detail.h"

class LibraryDetailState final : public ModelState {
public:
    enum class LibraryCopyKind { summary, transcript, context };

    LibraryDetailState(const ControllerServices& services, CoreState& core, QObject* parent = nullptr);
    ~LibraryDetailState() override;

    // Set only by openLibraryMeeting, cleared only by closeLibraryDetail.
    Published<std::optional<LibraryMeeting>> openLibraryRow{*this, std::nullopt};
    // The fetched detail of the open row.
    Published<std::optional<LibraryMeetingDetail>> libraryDetail{*this, std::nullopt};
    Published<bool> libraryDetailLoading{*this, false};
    // Why the fetch for the open row failed (the helper's refusal unchanged).
    Published<std::optional<QString>> libraryDetailError{*this, std::nullopt};

    // Cancels the running fetch, opens the row with nothing fetched and no copy note, and fetches
    // its detail with no time limit (the helper bounds its server request).
    void openLibraryMeeting(const LibraryMeeting& row);
    // Cancels the fetch and clears the open row, its detail, error, loading flag and copy note.
    void closeLibraryDetail();
    // The Activity window shows the detail pane in place of the library while this holds.
    bool libraryRouteActive() const;

    // An open row of the operations folder (its library source "kiv_operations", or none and a
    // domain other than "library"), an absolute operations folder, and a domain, month and file name
    // that are each one plain path part, so the path stays inside the folder.
    bool canRevealLibraryMeeting() const;
    // Shows <operations folder>/<domain>/meetings/<month>/<file name> in the file manager; does
    // nothing when the meeting cannot be revealed.
    void revealLibraryMeeting();
    // Copies the open meeting's summary or transcript (trimmed), or its grounded-context block, and
    // says so in the copy note; an empty text copies nothing and notes "Nothing to copy".
    void copyLibraryMeeting(LibraryCopyKind kind);

    // "Meeting <title> (<date>, <domain>)", a blank line, and the body between two lines of three
    // quotation marks: the source content, else the transcript, else the summary, else (before the
    // detail has loaded) the title.
    static QString groundedContext(const LibraryMeeting& row, const std::optional<LibraryMeetingDetail>& detail);
    // Not empty, not "." or "..", no "/" and no NUL.
    static bool isPlainPathPart(const QString& part);

private:
    void fetchLibraryDetail(const LibraryMeeting& row);
    bool isOpen(const LibraryMeeting& row) const;

    const ControllerServices& services_;
    CoreState& core_;
    HelperCall libraryDetailCall_;
};
