/*
 * Sends park, list and cancel requests for messages waiting behind a session's running turn, and
 * keeps the full text of parked ones in a local ledger. Each helper reply becomes a small result
 * for the caller's completion. A successful park stores the prompt, which queuedTurnText then
 * prefers over the server's preview. The ledger has no copy in memory: each use reads it whole
 * from preferences, and each change writes it back whole. Cancelling does not touch it; entries
 * leave by pruning, replacement or the limits.
 */
#include "controller/sessions/session_queue_operations.h"

#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

// The reply handler writes the ledger through this object, so the object must still exist for as
// long as context lets a reply arrive.
HelperCall SessionQueueOperations::parkTurn(const ClaudeSession& row, const QString& clientTurnId,
                                            const QString& prompt, QObject* context, ParkDone done) {
    const HelperRequest request(
        {QStringLiteral("session-chat-queue"), QStringLiteral("--provider"), row.provider,
         QStringLiteral("--thread-id"), row.sessionId, QStringLiteral("--client-turn-id"), clientTurnId},
        35, prompt.toUtf8());
    return services_.helper.run(request, context, [this, row, clientTurnId, prompt, done](const HelperResult& result) {
        // Must precede the failure check, or a cancelled run could reach done as a failure.
        if (result.wasCancelled()) return;
        if (!result.succeeded()) return done(QueueParkResult::failed(result.error().errorDescription()));
        const JSONObject& details = result.response().details;
        const QString state = details.value(QStringLiteral("state")).stringValue().value_or(QString());
        if (state == QLatin1String("parked")) {
            // Stored before done runs, so a completion that asks queuedTurnText at once gets the
            // full prompt. The other outcomes leave the ledger as it is.
            rememberQueuedPrompt(row, clientTurnId, prompt);
            // A reply without a position counts as 1, which parkedCopy words without a number.
            const qint64 position = details.value(QStringLiteral("position")).intValue().value_or(1);
            return done(QueueParkResult::parked(
                SessionSendPhase::queued(SessionQueueTexts::parkedCopy(position))));
        }
        if (state == QLatin1String("thread_free")) return done(QueueParkResult::threadFree());
        if (state == QLatin1String("route_absent"))
            return done(QueueParkResult::failed(
                QStringLiteral("Update the Kiv server to queue a message behind a running turn.")));
        const QString reason = details.value(QStringLiteral("reason")).stringValue().value_or(QString());
        if (reason == QLatin1String("unsupported_provider")) {
            if (row.provider == QLatin1String("cursor"))
                return done(QueueParkResult::failed(QStringLiteral(
                    "This Cursor chat is not mid-turn, so it cannot take a message from Kiv. Send it from "
                    "Cursor.")));
            return done(QueueParkResult::failed(QStringLiteral("Kiv cannot queue a message for this session.")));
        }
        if (reason == QLatin1String("duplicate_turn") || reason == QLatin1String("already_queued"))
            return done(QueueParkResult::failed(QStringLiteral("That message is already queued for this session.")));
        done(QueueParkResult::failed(QStringLiteral("Kiv could not queue this message (") + reason +
                                   QStringLiteral(").")));
    });
}

// done gets std::nullopt when the queue could not be listed, and an empty list when it was listed
// without usable turns. Callers must keep the two apart: pruning the ledger with no ids drops all
// of the session's stored prompts.
HelperCall SessionQueueOperations::fetchQueuedTurns(const ClaudeSession& row, QObject* context, FetchDone done) {
    const HelperRequest request(
        {QStringLiteral("session-chat-queued"), QStringLiteral("--provider"), row.provider,
         QStringLiteral("--thread-id"), row.sessionId},
        20, std::nullopt);
    return services_.helper.run(request, context, [done](const HelperResult& result) {
        if (result.wasCancelled()) return;
        if (!result.succeeded()) return done(std::nullopt);
        const JSONObject& details = result.response().details;
        if (details.value(QStringLiteral("state")).stringValue() != QStringLiteral("listed"))
            return done(std::nullopt);
        QList<QueuedSessionTurn> turns;
        if (const JSONArray* rows = details.value(QStringLiteral("turns")).arrayValue()) {
            for (const JSONValue& element : *rows) {
                if (std::optional<QueuedSessionTurn> turn = QueuedSessionTurn::decode(element))
                    turns.append(*turn);
            }
        }
        done(turns);
    });
}

HelperCall SessionQueueOperations::cancelQueuedTurn(const ClaudeSession& row, const QueuedSessionTurn& turn,
                                                    QObject* context, CancelDone done) {
    const HelperRequest request(
        {QStringLiteral("session-chat-queue-cancel"), QStringLiteral("--provider"), row.provider,
         QStringLiteral("--thread-id"), row.sessionId, QStringLiteral("--client-turn-id"), turn.clientTurnId},
        20, std::nullopt);
    return services_.helper.run(request, context, [done](const HelperResult& result) {
        if (result.wasCancelled()) return;
        if (!result.succeeded())
            return done({QueueCancelResult::Kind::unavailable, result.error().errorDescription()});
        const JSONObject& details = result.response().details;
        done(cancelOutcome(details.value(QStringLiteral("state")).stringValue().value_or(QString()),
                           details.value(QStringLiteral("status")).stringValue().value_or(QString())));
    });
}

// Any verdict beyond the three named here becomes unavailable, the one kind that carries its own
// message; queueCancelCopy words the others.
QueueCancelResult SessionQueueOperations::cancelOutcome(const QString& state, const QString& status) {
    const QString verdict = QueuedSessionTurn::cancelVerdict(state, status);
    if (verdict == QLatin1String("cancelled")) return {QueueCancelResult::Kind::cancelled, {}};
    if (verdict == QLatin1String("already_delivering")) return {QueueCancelResult::Kind::alreadyDelivering, {}};
    if (verdict == QLatin1String("unknown_turn")) return {QueueCancelResult::Kind::unknown, {}};
    return {QueueCancelResult::Kind::unavailable, QStringLiteral("Update the Kiv server to cancel a queued message.")};
}

QString SessionQueueOperations::queueCancelCopy(const QueueCancelResult& result) {
    switch (result.kind) {
    case QueueCancelResult::Kind::cancelled:
        return QStringLiteral("Cancelled. It will not be sent.");
    case QueueCancelResult::Kind::alreadyDelivering:
        return QStringLiteral("Too late to cancel: the session already has it.");
    case QueueCancelResult::Kind::unknown:
        return QStringLiteral("That message is no longer queued.");
    case QueueCancelResult::Kind::unavailable:
        return result.message;
    }
    return result.message;
}

// Stored form: a dictionary from the session's key to a list of [clientTurnId, prompt, storedAt]
// triples, storedAt in seconds since 1970, so the oldest prompt of all sessions can go first.
QList<SessionQueueOperations::LedgerEntry> SessionQueueOperations::readLedger() const {
    struct Stamped {
        double storedAt;
        LedgerEntry entry;
    };
    QList<Stamped> stamped;
    const QVariantMap sessions = services_.preferences.dictionaryValue(ledgerKey).value_or(QVariantMap());
    for (auto session = sessions.cbegin(); session != sessions.cend(); ++session) {
        // Skips this session alone. The next writeLedger replaces the whole dictionary, so
        // whatever is skipped here does not survive it.
        if (session.value().typeId() != QMetaType::QVariantList) continue;
        QList<Stamped> ofSession;
        bool wellFormed = true;
        for (const QVariant& item : session.value().toList()) {
            const QVariantList triple = item.toList();
            // canConvert<double> is true for a QString whatever its text, so strings are excluded
            // by type. Otherwise "soon" would pass as a stamp, become 0 and sort as the oldest
            // prompt.
            if (item.typeId() != QMetaType::QVariantList || triple.size() != 3 ||
                triple[0].typeId() != QMetaType::QString || triple[1].typeId() != QMetaType::QString ||
                !triple[2].canConvert<double>() || triple[2].typeId() == QMetaType::QString) {
                wellFormed = false;
                break;
            }
            ofSession.append({triple[2].toDouble(), {session.key(), triple[0].toString(), triple[1].toString()}});
        }
        // One bad triple drops its whole session, including the triples read before it.
        if (wellFormed) stamped += ofSession;
    }
    // The map yields sessions in key order, so this sort is what interleaves them by age.
    std::stable_sort(stamped.begin(), stamped.end(),
                     [](const Stamped& left, const Stamped& right) { return left.storedAt < right.storedAt; });
    QList<LedgerEntry> entries;
    for (const Stamped& item : stamped) entries.append(item.entry);
    return entries;
}

void SessionQueueOperations::writeLedger(const QList<LedgerEntry>& entries) {
    QVariantMap sessions;
    // Entries are oldest first; their stamps keep that order with a step per entry.
    const double base = static_cast<double>(services_.clock.now().toMSecsSinceEpoch()) / 1000.0;
    // Stamps are made anew at each write and are not parking times. Three entries written at
    // second 1000 get 997, 998 and 999, so the next readLedger restores the same order.
    double stamp = base - entries.size();
    for (const LedgerEntry& entry : entries) {
        QVariantList list = sessions.value(entry.session).toList();
        // The inner QVariant keeps the triple as one element; appending a bare QVariantList would
        // add its three values separately.
        list.append(QVariant(QVariantList{entry.clientTurnId, entry.prompt, stamp}));
        sessions.insert(entry.session, list);
        stamp += 1;
    }
    services_.preferences.setDictionary(ledgerKey, sessions);
}

void SessionQueueOperations::rememberQueuedPrompt(const ClaudeSession& row, const QString& clientTurnId,
                                                  const QString& prompt) {
    // This limit counts characters as the user sees them, while the total further down counts
    // UTF-16 units. A longer prompt leaves the ledger untouched.
    if (user_perceived_text::count(prompt) > ledgerPromptLimit) return;
    const QString session = row.providerSessionKey();
    QList<LedgerEntry> entries = readLedger();
    // An id parked again gives up its old entry and is appended as the newest, so a session holds
    // each id once.
    entries.removeIf([&](const LedgerEntry& entry) {
        return entry.session == session && entry.clientTurnId == clientTurnId;
    });
    entries.append({session, clientTurnId, prompt});
    qsizetype ofSession = std::count_if(entries.begin(), entries.end(),
                                        [&](const LedgerEntry& entry) { return entry.session == session; });
    // Walks from the oldest entry and steps over other sessions: with 51 prompts in this session,
    // only its oldest goes. erase returns the next valid position, so the loop advances by itself
    // only on a skip.
    for (auto entry = entries.begin(); ofSession > ledgerSessionLimit && entry != entries.end();) {
        if (entry->session != session) {
            ++entry;
            continue;
        }
        entry = entries.erase(entry);
        --ofSession;
    }
    qsizetype total = 0;
    for (const LedgerEntry& entry : entries) total += entry.prompt.size();
    // Works across sessions, so parking here can drop another session's text. For example, 33
    // prompts of 32000 units make 1056000, above the limit of 1048576; dropping the oldest leaves
    // 1024000 and the loop ends.
    while (total > ledgerTextLimit && !entries.isEmpty()) {
        total -= entries.first().prompt.size();
        entries.removeFirst();
    }
    writeLedger(entries);
}

// keeping holds the client turn ids whose text is still wanted; other sessions' entries stay
// whatever it contains.
void SessionQueueOperations::pruneQueuedPromptLedger(const ClaudeSession& row, const QSet<QString>& keeping) {
    const QString session = row.providerSessionKey();
    QList<LedgerEntry> entries = readLedger();
    const qsizetype removed = entries.removeIf([&](const LedgerEntry& entry) {
        return entry.session == session && !keeping.contains(entry.clientTurnId);
    });
    if (removed > 0) writeLedger(entries);
}

// Falls back to the preview when the ledger has no entry, as for a prompt too long to keep or one
// trimmed away.
QString SessionQueueOperations::queuedTurnText(const ClaudeSession& row, const QueuedSessionTurn& turn) const {
    const QString session = row.providerSessionKey();
    for (const LedgerEntry& entry : readLedger()) {
        if (entry.session == session && entry.clientTurnId == turn.clientTurnId) return entry.prompt;
    }
    return turn.preview;
}

// Must match entries exactly as queuedTurnText does: false here means that method returns the
// preview.
bool SessionQueueOperations::queuedTurnHasFullText(const ClaudeSession& row, const QueuedSessionTurn& turn) const {
    const QString session = row.providerSessionKey();
    for (const LedgerEntry& entry : readLedger()) {
        if (entry.session == session && entry.clientTurnId == turn.clientTurnId) return true;
    }
    return false;
}
