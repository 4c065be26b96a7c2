// Gallery scenes of the Memories and Threads sections.
#include "galleries/activity/memories_pages.h"

#include "activity/activity_window.h"
#include "controller/controller_model.h"

namespace {

// Fills the Memories and Threads sections with sample records by setting the controller model's
// states directly. The public functions first set the library status here, then select a section,
// end its loading flag and write the records, hits or detail on top. The connected flag drives the
// availability of memories and threads together, while the two counts stay the same either way.
// The three functions for a connected memory library share galleryShowMemories, and two of them
// also take their records from galleryMemories.
void galleryLibraries(ControllerModel& model, bool connected) {
    ServerStatus status = model.core().status.get();
    status.memoryAvailable = connected;
    status.threadsAvailable = connected;
    status.memoryCount = 1204;
    status.threadCount = 18;
    model.core().status.set(status);
}

// The literals hold characters outside ASCII, such as the middle dot, so they are decoded as
// UTF-8. The id is what selection and search hits refer to, so it has to differ between the
// records of one list.
ContextRecord galleryRecord(const char* id, const char* title, const char* subtitle, const char* body = "") {
    ContextRecord record;
    record.id = QString::fromUtf8(id);
    record.title = QString::fromUtf8(title);
    record.subtitle = QString::fromUtf8(subtitle);
    record.body = QString::fromUtf8(body);
    return record;
}

// Builds a fresh list on each call with the same ids and order. galleryMemoryHits relies on that
// order: it takes entries 0 and 3 as its hits.
QList<ContextRecord> galleryMemories() {
    return {galleryRecord("file_memory/pricing.md", "Pricing stays per seat through the pilot",
                          "decision · 2026-03-12 · 0.92 confidence"),
            galleryRecord("mem_7f3a", "Ada prefers written summaries before calls", "preference · 2026-03-09"),
            galleryRecord("mem_91c2", "<b>Markup</b> in a title stays literal text", ""),
            galleryRecord("file_memory/onboarding.md",
                          "Onboarding checklist for the glasses pilot, with the two steps that the Berlin team "
                          "added after the first week of feedback",
                          "fact · 2026-02-27")};
}

// Choosing the section starts its load, which never answers here: the page ends it by hand.
void galleryShowMemories(ActivityWindow& window) {
    window.select(ActivitySection::memories);
    ContextRecordsState& records = window.windowModel().contextRecords();
    records.memoryRecordsLoading.set(false);
}

}  // namespace

void galleryThreadsList(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    // The availability is in place before the section is selected, since selecting starts the
    // load.
    galleryLibraries(model, true);
    window.select(ActivitySection::threads);
    ContextRecordsState& records = model.contextRecords();
    records.threadRecordsLoading.set(false);
    // Written after the selection and the cleared loading flag, so these three records are what
    // the list ends up with.
    records.threadRecords.set(
        {galleryRecord("thr_launch", "Glasses pilot launch", "6 meetings · pricing, onboarding · active"),
         galleryRecord("thr_hiring", "Hiring a second firmware engineer", "3 meetings · hiring · active"),
         galleryRecord("thr_berlin", "Berlin office move", "2 meetings · resolved")});
    // Typed by hand, not counted: three records, of which two say active in their subtitle. Adding
    // or resolving a thread means changing this text too.
    records.threadHeadline.set(QStringLiteral("3 shown · 2 active"));
}

void galleryMemoryHits(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    galleryLibraries(model, true);
    galleryShowMemories(window);
    ContextRecordsState& records = model.contextRecords();
    records.memoryRecords.set(galleryMemories());
    records.memoryQuery.set(QStringLiteral("pricing"));
    records.memorySemanticAvailable.set(false);
    // A second call gives records equal to the ones just set, so the ids in the hits match rows in
    // the list.
    const QList<ContextRecord> memories = galleryMemories();
    // The hits run from the higher score to the lower. Scores of 3.2 and 1.1 show that they are
    // not limited to the range 0 to 1.
    records.memorySearchHits.set(
        {ContextSearchHit{memories[0], QStringLiteral("…pricing stays per seat through the pilot, then…"),
                          QStringLiteral("keyword"), 3.2},
         ContextSearchHit{memories[3], QStringLiteral("…the pricing page link goes in step two…"),
                          QStringLiteral("keyword"), 1.1}});
}

// Marks both libraries as unavailable and sets no records. The counts of 1204 and 18 are still in
// the status, so a view must go by the availability flags and not by the counts.
void galleryMemoriesConnect(ActivityWindow& window) {
    galleryLibraries(window.windowModel(), false);
    galleryShowMemories(window);
}

void galleryMemoryDetail(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    galleryLibraries(model, true);
    galleryShowMemories(window);
    // Has the id of the first entry in galleryMemories, but is built here because it also needs a
    // body and a file path. This function does not fill the record list.
    ContextRecord record = galleryRecord(
        "file_memory/pricing.md", "Pricing stays per seat through the pilot", "decision · 2026-03-12 · 0.92 confidence",
        "# Pricing stays per seat\n\nAgreed with **Ada** and Jonas on the 12th.\n\n- Per seat until the pilot ends\n"
        "- Revisit volume pricing in June\n");
    record.filePath = QStringLiteral(
        "/home/ada/.kiv-glasses/context/memory/decisions/2026/march/pricing-stays-per-seat-through-the-pilot.md");
    window.windowState().selectedContextID = record.id;
    // The record is opened first and the loading flag ended after it, so the pane shows the body
    // and not a pending load.
    model.contextRecords().openContextRecord(record, QStringLiteral("memory"));
    model.contextRecords().contextDetailLoading.set(false);
    model.core().copyNote.set(QStringLiteral("Copied as grounded context"));
    // Set while the record is open with its body, so the pane has to show the error and the
    // content together.
    model.contextRecords().contextDetailError.set(
        QStringLiteral("Unauthorized. Pair Kiv Control with the server again, then retry."));
    window.windowStateChanged();
}

void galleryMemoriesPane(ActivityWindow& window) {
    ControllerModel& model = window.windowModel();
    galleryLibraries(model, true);
    galleryShowMemories(window);
    model.contextRecords().memoryRecords.set(galleryMemories());
    // Both numbers are typed by hand: 4 is the size of galleryMemories and 1,204 is the
    // memoryCount set in galleryLibraries. Keep them in step.
    model.contextRecords().memoryHeadline.set(QStringLiteral("4 of 1,204"));
}
