#pragma once
// The asynchronous shape of every helper call: progress lines and one result delivered on the main
// thread through callbacks guarded by a context object, and a handle that cancels the call.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "helper_client/helper_result.h"

using HelperProgressHandler = std::function<void(const QString& line)>;
using HelperCompletionHandler = std::function<void(const HelperResult& result)>;

// The caller's side of one call. Lives on the main thread; every member is called there.
// - Progress lines arrive in the order the helper wrote them, all before the result.
// - The result arrives exactly once, later than the call that started it returned.
// - Nothing arrives once the context object is destroyed.
// - After cancel(), progress stops and the result is the cancellation error, delivered once the
//   runner has stopped the work (for the real client: once the helper's process group is gone).
class HelperCallState {
public:
    HelperCallState(QObject* context, HelperCompletionHandler completion, HelperProgressHandler progress);

    // What cancel() must do besides marking the call: the runner stops its work here.
    void setCancelHook(std::function<void()> hook);
    void cancel();

    void deliverProgress(const QString& line);
    void deliverResult(const HelperResult& result);

    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

private:
    QPointer<QObject> context_;
    HelperCompletionHandler completion_;
    HelperProgressHandler progress_;
    std::function<void()> cancelHook_;
    bool cancelled_ = false;
    bool finished_ = false;
};

// The handle a caller keeps to cancel a call; copies refer to the same call. A default handle
// refers to no call.
class HelperCall {
public:
    HelperCall() = default;
    explicit HelperCall(std::shared_ptr<HelperCallState> state) : state_(std::move(state)) {}

    void cancel() const;
    // The result has been delivered (or dropped because the context was gone).
    bool isFinished() const;

private:
    friend class WeakHelperCall;
    std::shared_ptr<HelperCallState> state_;
};

// A handle that cancels a call without keeping it alive: for an owner that the call's own
// completion refers back to, where a strong handle would make a cycle that a call never answered
// keeps for ever. Someone else (the runner, a call group) keeps the call while it runs.
class WeakHelperCall {
public:
    WeakHelperCall() = default;
    explicit WeakHelperCall(const HelperCall& call) : state_(call.state_) {}

    void cancel() const;

private:
    std::weak_ptr<HelperCallState> state_;
};
