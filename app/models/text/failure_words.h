#pragma once
// A failure as the user reads it. The helper passes some of the server's own answers on as they
// came (an HTTP status with no sentence of its own, an error code, the name of a variable the
// server lacks); shown as they are, they tell the user nothing. These become what happened and
// what to do; every other text is already a sentence and stays as given.

#include <QString>

namespace failure_words {

// "Request failed (404)." and the like, a bare error code ("not_found", "meeting_not_found"), the
// meeting sync's missing scripts folder, the update sentences that name a route or a topic the
// view did not ask about; any other text unchanged.
QString userSentence(const QString& failure);
// The helper's refusal while another run of it holds the operation lock (the minute's recovery
// check, for one): nothing was done, and the same command goes through once that run has ended.
bool isOperationLockRefusal(const QString& failure);
// The message of a reply the helper accepted, which some views show as a refusal (a route the
// server lacks): the same sentences, but a lone lowercase word stays as it is, since an accepted
// reply's word ("ok") is no error code.
QString acceptedReplySentence(const QString& message);

}  // namespace failure_words
