// The load sequence runner and the opening load's plan.
#include "activity/activity_loading.h"

#include <QPointer>
#include <memory>

#include "controller/controller_model.h"

// Decides for each load call who carries it out, judges whether a step is due, and walks a list of
// steps from start to finish. A run is owned only by the callbacks it hands to perform: each holds
// a shared pointer to it, so it lives as long as a call is out and needs no owner. An awaited step
// is judged just before it starts, and its done callback takes the run on to the next. One child
// may run beside these steps until a join step waits for it. The operations object is held by
// reference and must outlive the run.
ActivityOperations::~ActivityOperations() = default;

ActivityShellOperations::ActivityShellOperations(ControllerModel& model, const ActivityFeatures& features)
    : model_(model), features_(features) {}

void ActivityShellOperations::perform(const ActivityCall& call, const std::function<void()>& done) {
    switch (call.operation) {
    case ActivityOperation::markActivityOpened:
        // A call without a section marks nothing but still reports done, or a sequence awaiting it
        // would stop here.
        if (call.section) model_.activitySignals().markActivityOpened(*call.section);
        if (done) done();
        return;
    case ActivityOperation::refreshStatusQuietly:
        model_.statusRefresh().refresh(true, done);
        return;
    case ActivityOperation::loadDomains:
        model_.domains().loadDomains(false, done);
        return;
    default:
        features_.perform(call, done);
        return;
    }
}

// Status is read on each call rather than kept, so a step placed after the status refresh is
// judged on what the model holds by then.
bool ActivityShellOperations::stepDue(const ActivityLoadStep& step) const {
    const ServerStatus& status = model_.core().status.get();
    // A flag the status does not carry counts as unavailable, and the step is skipped.
    if (step.statusGuard == ActivityStatusGuard::memoryAvailable && !status.memoryAvailable.value_or(false)) return false;
    if (step.statusGuard == ActivityStatusGuard::threadsAvailable && !status.threadsAvailable.value_or(false))
        return false;
    // When listIsEmpty gives no answer the list counts as empty, so the load runs rather than
    // being left out.
    if (step.whenEmpty) return features_.listIsEmpty(*step.whenEmpty).value_or(true);
    return true;
}

namespace {

class ActivityLoadRun : public std::enable_shared_from_this<ActivityLoadRun> {
public:
    ActivityLoadRun(ActivityOperations& operations, QList<ActivityLoadStep> steps, QObject* context,
                    std::function<void()> finished)
        : operations_(operations), steps_(std::move(steps)), context_(context), hasContext_(context != nullptr),
          finished_(std::move(finished)) {}

    void advance() {
        while (alive() && next_ < steps_.size()) {
            // The index moves on before the call starts, so a later advance resumes at the
            // following step and never repeats this one.
            const ActivityLoadStep step = steps_[next_++];
            const ActivityCall call = activityCall(step.operation);
            if (step.kind == ActivityLoadStep::Kind::startChild) {
                // Set before perform, since done may run inside it; set afterwards, it would mark
                // an ended child as running and the join would wait forever.
                childRunning_ = true;
                std::shared_ptr<ActivityLoadRun> self = shared_from_this();
                operations_.perform(call, [self] { self->childEnded(); });
                continue;
            }
            if (step.kind == ActivityLoadStep::Kind::joinChild) {
                // A child that has already ended, or was never started, leaves nothing to wait
                // for.
                if (!childRunning_) continue;
                waitingForChild_ = true;
                return;
            }
            if (!operations_.stepDue(step)) continue;
            // A call that ends before perform returns continues this loop rather than recursing.
            auto pending = std::make_shared<bool>(true);
            // Tells the callback whether this loop is still on the stack. Done inside perform:
            // returned is false, so the callback only clears pending and the loop goes on. Done
            // later: the loop has left at the pending test, returned is true, and the callback
            // calls advance.
            auto returned = std::make_shared<bool>(false);
            std::shared_ptr<ActivityLoadRun> self = shared_from_this();
            operations_.perform(call, [self, pending, returned] {
                *pending = false;
                if (*returned) self->advance();
            });
            *returned = true;
            if (*pending) return;
        }
        if (alive() && next_ >= steps_.size() && finished_) {
            // Moved out and cleared before the call, so that it can run only once even if advance
            // is entered again.
            std::function<void()> finished = std::move(finished_);
            finished_ = nullptr;
            finished();
        }
    }

private:
    // A null QPointer alone could mean either no context given or one destroyed since; hasContext_
    // tells them apart, and a run without a context is never stopped.
    bool alive() const { return !hasContext_ || !context_.isNull(); }

    void childEnded() {
        childRunning_ = false;
        if (!waitingForChild_) return;
        waitingForChild_ = false;
        advance();
    }

    ActivityOperations& operations_;
    QList<ActivityLoadStep> steps_;
    QPointer<QObject> context_;
    bool hasContext_;
    std::function<void()> finished_;
    qsizetype next_ = 0;
    bool childRunning_ = false;
    bool waitingForChild_ = false;
};

}  // namespace

void runActivityLoadSteps(ActivityOperations& operations, QList<ActivityLoadStep> steps, QObject* context,
                          std::function<void()> finished) {
    std::make_shared<ActivityLoadRun>(operations, std::move(steps), context, std::move(finished))->advance();
}

// The sessions start once the status is in and are joined before the tasks, so a slow session load
// holds back only the last three steps.
QList<ActivityLoadStep> activityOverviewPlan() {
    using Kind = ActivityLoadStep::Kind;
    using Op = ActivityOperation;
    auto step = [](Op operation, std::optional<ActivityList> whenEmpty = std::nullopt,
                   ActivityStatusGuard guard = ActivityStatusGuard::none, Kind kind = Kind::await) {
        return ActivityLoadStep{operation, kind, guard, whenEmpty};
    };
    return {
        step(Op::refreshStatusQuietly),
        step(Op::loadClaudeSessions, std::nullopt, ActivityStatusGuard::none, Kind::startChild),
        step(Op::refreshRecentMessagesQuietly, ActivityList::recentMessages),
        step(Op::loadReviewableMeetings, ActivityList::reviewableMeetings),
        // The home's Meetings card counts the library's month; the status counts only a meetings
        // folder on this computer, which a server-kept library does not have.
        step(Op::loadLibraryMeetings, ActivityList::libraryMeetings),
        step(Op::loadVoiceDirectory, ActivityList::voiceDirectory),
        step(Op::loadExtAudio, ActivityList::extAudioSessions),
        step(Op::loadMemoryRecords, ActivityList::memoryRecords, ActivityStatusGuard::memoryAvailable),
        step(Op::loadThreadRecords, ActivityList::threadRecords, ActivityStatusGuard::threadsAvailable),
        step(Op::loadClaudeSessions, std::nullopt, ActivityStatusGuard::none, Kind::joinChild),
        step(Op::loadTasks, ActivityList::tasks),
        step(Op::loadDomains),
        step(Op::reconcileTaskDomain),
    };
}
