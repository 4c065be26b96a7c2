// Opening, fetching, copying and revealing one library meeting.
#include "controller/meetings/library_detail_state.h"

#include <QDir>

LibraryDetailState::LibraryDetailState(const ControllerServices& services, CoreState& core, QObject* parent)
    : ModelState(parent), services_(services), core_(core) {}

LibraryDetailState::~LibraryDetailState() { libraryDetailCall_.cancel(); }

// Ids are compared, not whole rows, so a late answer can be matched to the row that is open now.
bool LibraryDetailState::isOpen(const LibraryMeeting& row) const {
    return openLibraryRow->has_value() && openLibraryRow.get()->id() == row.id();
}

void LibraryDetailState::openLibraryMeeting(const LibraryMeeting& row) {
    // The old fetch is stopped before the new row is published, and detail, error and copy note
    // are emptied before the new fetch, so nothing of the previous meeting shows under the new
    // row.
    libraryDetailCall_.cancel();
    openLibraryRow.set(row);
    libraryDetail.set(std::nullopt);
    libraryDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
    fetchLibraryDetail(row);
}

void LibraryDetailState::fetchLibraryDetail(const LibraryMeeting& row) {
    libraryDetailLoading.set(true);
    HelperRequest request(QStringList{QStringLiteral("meeting-library-detail"), QStringLiteral("--domain"), row.domain,
                                      QStringLiteral("--month"), row.month, QStringLiteral("--filename"), row.filename},
                          std::nullopt);
    libraryDetailCall_ = services_.helper.run(request, this, [this, row](const HelperResult& result) {
        // The open or close that cancelled this fetch has set the state already.
        if (result.wasCancelled() || !isOpen(row)) return;
        if (result.succeeded())
            libraryDetail.set(LibraryMeetingDetail::decode(JSONValue(result.response().details)));
        else
            libraryDetailError.set(result.error().errorDescription());
        libraryDetailLoading.set(false);
    });
}

// The loading flag has to be cleared here, because the callback of a cancelled fetch returns
// before it reaches the line that clears it.
void LibraryDetailState::closeLibraryDetail() {
    libraryDetailCall_.cancel();
    libraryDetailCall_ = HelperCall();
    libraryDetailLoading.set(false);
    openLibraryRow.set(std::nullopt);
    libraryDetail.set(std::nullopt);
    libraryDetailError.set(std::nullopt);
    core_.copyNote.set(std::nullopt);
}

// The error counts too, so a failed fetch keeps the route active until the detail is closed.
bool LibraryDetailState::libraryRouteActive() const {
    return openLibraryRow->has_value() || libraryDetail->has_value() || libraryDetailLoading.get() ||
           libraryDetailError->has_value();
}

bool LibraryDetailState::isPlainPathPart(const QString& part) {
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
           !part.contains(QLatin1Char('/')) && !part.contains(QChar(u'\0'));
}

bool LibraryDetailState::canRevealLibraryMeeting() const {
    if (!openLibraryRow->has_value()) return false;
    const LibraryMeeting& row = *openLibraryRow.get();
    // The server names the folder: a relative one would resolve against the app's own working
    // folder, so only an absolute path counts.
    const std::optional<QString>& folder = core_.status->operationsDirectory;
    if (!folder || !QDir::isAbsolutePath(*folder) || folder->contains(QChar(u'\0'))) return false;
    // With no source named, the domain decides: an empty source with domain "sales" counts as an
    // operations record, while an empty source with "library" or with no domain does not. A source
    // other than "kiv_operations" is refused whatever the domain.
    const bool operationsRecord =
        row.librarySource == QLatin1String("kiv_operations") ||
        (row.librarySource.isEmpty() && !row.domain.isEmpty() && row.domain != QLatin1String("library"));
    // The server's fields become path parts: none may climb out of the operations folder.
    return operationsRecord && isPlainPathPart(row.domain) && isPlainPathPart(row.month) &&
           isPlainPathPart(row.filename);
}

void LibraryDetailState::revealLibraryMeeting() {
    if (!canRevealLibraryMeeting()) return;
    const LibraryMeeting& row = *openLibraryRow.get();
    const QDir folder(*core_.status->operationsDirectory);
    // Folder "/ops", domain "sales", month "2024-05" and file "a.md" give
    // "/ops/sales/meetings/2024-05/a.md". QDir::filePath returns an absolute argument unchanged,
    // so the checked domain in front, neither empty nor holding a slash, is what keeps the path
    // under the folder.
    services_.desktop.fileRevealer.reveal(
        folder.filePath(row.domain + QStringLiteral("/meetings/") + row.month + QLatin1Char('/') + row.filename));
}

QString LibraryDetailState::groundedContext(const LibraryMeeting& row,
                                            const std::optional<LibraryMeetingDetail>& detail) {
    QString heading = QStringLiteral("Meeting ") + row.title;
    // The domain appears only beside a date: title "Standup", date "2024-05-02" and domain "sales"
    // give "Meeting Standup (2024-05-02, sales)", but without the date the heading is just
    // "Meeting Standup".
    if (!row.date.isEmpty()) {
        heading += QStringLiteral(" (") + row.date;
        if (!row.domain.isEmpty()) heading += QStringLiteral(", ") + row.domain;
        heading += QLatin1Char(')');
    }
    QString body = row.title;
    // The title stands in only while no detail is there; once one has loaded, its summary is the
    // last choice, even when empty.
    if (detail) {
        if (!detail->sourceContent.isEmpty())
            body = detail->sourceContent;
        else if (!detail->transcript.isEmpty())
            body = detail->transcript;
        else
            body = detail->summary;
    }
    return heading + QStringLiteral("\n\n\"\"\"\n") + body + QStringLiteral("\n\"\"\"");
}

void LibraryDetailState::copyLibraryMeeting(LibraryCopyKind kind) {
    if (!openLibraryRow->has_value()) return;
    const std::optional<LibraryMeetingDetail>& detail = libraryDetail.get();
    QString text;
    QString note;
    switch (kind) {
    case LibraryCopyKind::summary:
        text = detail ? detail->summary.trimmed() : QString();
        note = QStringLiteral("Copied summary");
        break;
    case LibraryCopyKind::transcript:
        text = detail ? detail->transcript.trimmed() : QString();
        note = QStringLiteral("Copied transcript");
        break;
    case LibraryCopyKind::context:
        // This form works before the detail has arrived and is copied untrimmed. Its heading is
        // never blank, so the "Nothing to copy" branch below is reached only by the summary and
        // transcript forms.
        text = groundedContext(*openLibraryRow.get(), detail);
        note = QStringLiteral("Copied as grounded context");
        break;
    }
    if (text.trimmed().isEmpty()) {
        core_.copyNote.set(QStringLiteral("Nothing to copy"));
        return;
    }
    services_.desktop.clipboard.setPlainText(text);
    core_.copyNote.set(note);
}
