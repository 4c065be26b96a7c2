/*
 * Decodes held audio sessions, samples, name suggestions and voice groups from JSON, hashes them
 * for Qt containers and writes sample lists back as JSON text. A value without its identifying
 * fields gives nullopt, and the containing decoder decides what that means: a sample survives
 * without its suggestion, while a group is dropped when no member is left. Sample identity is the
 * session and chunk, which the id, the hash and both outgoing forms are built from.
 */
#include "models/voices/held_voice_models.h"

#include <QHashFunctions>
#include <algorithm>

#include "models/json/lenient_fields.h"

namespace {

// Empty text is treated like a missing key, which is why decoded identifiers are never empty.
std::optional<QString> heldIdentifier(const JSONObject& object, const QString& key) {
    std::optional<QString> text = object.value(key).stringValue();
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// A missing number becomes 0, so callers cannot tell it from a 0 that was sent.
double heldDouble(const JSONObject& object, const QString& key) {
    return object.value(key).doubleValue().value_or(0);
}

// The JSON string escapes a strict reader expects, plus "/" as "\/".
void appendHeldJSONString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'"': out += QStringLiteral("\\\""); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'/': out += QStringLiteral("\\/"); break;
        case u'\b': out += QStringLiteral("\\b"); break;
        case u'\f': out += QStringLiteral("\\f"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default:
            if (character.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(uint(character.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += character;
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

std::optional<ExtAudioSession> ExtAudioSession::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> sessionId = heldIdentifier(*object, QStringLiteral("sessionId"));
    if (!sessionId) return std::nullopt;
    ExtAudioSession session;
    session.sessionId = std::move(*sessionId);
    // Taken as sent and not compared with the index list below, so the two may disagree.
    session.chunks = lenient_fields::number(*object, QStringLiteral("chunks"));
    session.ageHours = heldDouble(*object, QStringLiteral("ageHours"));
    session.expiresIn = lenient_fields::text(*object, QStringLiteral("expiresIn"));
    if (const JSONArray* indices = object->value(QStringLiteral("chunkIndices")).arrayValue())
        for (const JSONValue& index : *indices)
            if (const std::optional<qint64> chunk = index.intValue(); chunk && *chunk >= 0)
                session.chunkIndices.append(*chunk);
    // Sorting makes the list, and with it the hash, independent of the order sent: [4, 1, 3] and
    // [3, 4, 1] both become [1, 3, 4]. Duplicates are kept.
    std::sort(session.chunkIndices.begin(), session.chunkIndices.end());
    return session;
}

size_t qHash(const ExtAudioSession& session, size_t seed) {
    // Equal sessions must give equal hashes, as QHash requires, so a field that equality ignores
    // must not be added here.
    return qHashMulti(seed, session.sessionId, session.chunks, session.ageHours, session.expiresIn,
                      session.chunkIndices);
}

std::optional<HeldVoiceSuggestion> HeldVoiceSuggestion::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> name = heldIdentifier(*object, QStringLiteral("name"));
    if (!name) return std::nullopt;
    HeldVoiceSuggestion suggestion;
    suggestion.name = std::move(*name);
    suggestion.similarity = heldDouble(*object, QStringLiteral("similarity"));
    suggestion.tier = lenient_fields::text(*object, QStringLiteral("tier"), suggestion.tier);
    suggestion.agreeing = lenient_fields::number(*object, QStringLiteral("agreeing"));
    suggestion.ownerCaution = lenient_fields::boolean(*object, QStringLiteral("ownerCaution"), false);
    return suggestion;
}

size_t qHash(const HeldVoiceSuggestion& suggestion, size_t seed) {
    return qHashMulti(seed, suggestion.name, suggestion.similarity, suggestion.tier, suggestion.agreeing,
                      suggestion.ownerCaution);
}

std::optional<HeldSampleRef> HeldSampleRef::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> sessionId = heldIdentifier(*object, QStringLiteral("sessionId"));
    const std::optional<qint64> chunkIndex = lenient_fields::optionalNumber(*object, QStringLiteral("chunkIndex"));
    // Index 0 is valid; a missing index is refused instead of being read as 0, which would point
    // at the wrong chunk.
    if (!sessionId || !chunkIndex || *chunkIndex < 0) return std::nullopt;
    HeldSampleRef sample(std::move(*sessionId), *chunkIndex);
    // An absent or unusable suggestion leaves this empty and does not cost the sample.
    sample.suggestion = HeldVoiceSuggestion::decode(object->value(QStringLiteral("suggestion")));
    return sample;
}

QString HeldSampleRef::id() const {
    return sessionId + QLatin1Char('#') + QString::number(chunkIndex);
}

QVariantMap HeldSampleRef::payload() const {
    // Carries the identity alone; the suggestion is not sent back.
    return QVariantMap{{QStringLiteral("sessionId"), sessionId}, {QStringLiteral("chunkIndex"), chunkIndex}};
}

size_t qHash(const HeldSampleRef& sample, size_t seed) {
    // Leaves the suggestion out, so references to the same chunk with different suggestions share
    // a hash. That is allowed: it can cost a collision, not a wrong lookup.
    return qHash(sample.id(), seed);
}

std::optional<HeldVoiceGroup> HeldVoiceGroup::decode(const JSONValue& value) {
    const JSONObject* object = value.objectValue();
    if (!object) return std::nullopt;
    std::optional<QString> id = heldIdentifier(*object, QStringLiteral("id"));
    if (!id) return std::nullopt;
    QList<HeldSampleRef> members = lenient_fields::decodeEach<HeldSampleRef>(object->value(QStringLiteral("members")));
    // Must come before the seed is chosen, since first() needs a non-empty list. A group whose
    // entries all failed to decode ends here too.
    if (members.isEmpty()) return std::nullopt;
    HeldVoiceGroup group;
    group.id = std::move(*id);
    group.sessions = lenient_fields::textList(*object, QStringLiteral("sessions"));
    // Falls back to the number of members that decoded. A count that was sent is kept even when it
    // differs from the list.
    group.sampleCount = lenient_fields::number(*object, QStringLiteral("sampleCount"), members.size());
    group.coherence = heldDouble(*object, QStringLiteral("coherence"));
    // Has to run before the members are moved away: first() is evaluated as the fallback even when
    // a seed was decoded. The seed is not required to be among the members.
    group.seed = HeldSampleRef::decode(object->value(QStringLiteral("seed"))).value_or(members.first());
    group.members = std::move(members);
    // Read field by field instead of through HeldVoiceSuggestion, which refuses a suggestion
    // without a name; here the similarity, tier and counts survive a missing name.
    const JSONObject suggestion = lenient_fields::member(*object, QStringLiteral("suggestion"));
    group.suggestionName = lenient_fields::optionalText(suggestion, QStringLiteral("name"));
    group.suggestionSimilarity = heldDouble(suggestion, QStringLiteral("similarity"));
    group.suggestionTier = lenient_fields::optionalText(suggestion, QStringLiteral("tier"));
    group.suggestionAgreeing = lenient_fields::number(suggestion, QStringLiteral("agreeing"));
    group.suggestionOf = lenient_fields::number(suggestion, QStringLiteral("of"));
    group.ownerCaution = lenient_fields::boolean(suggestion, QStringLiteral("ownerCaution"), false);
    return group;
}

QList<HeldSampleRef> HeldVoiceGroup::playOrder() const {
    // The seed is heard first and the rest keep their order: members a, b, c with seed b give b,
    // a, c. A seed outside the list makes the result one longer than the members.
    QList<HeldSampleRef> order{seed};
    for (const HeldSampleRef& member : members)
        if (member != seed) order.append(member);
    return order;
}

size_t qHash(const HeldVoiceGroup& group, size_t seed) {
    // The parameter is the hash seed, while group.seed is a sample. The result feeds the second
    // call, so both halves of the fields affect the final hash.
    seed = qHashMulti(seed, group.id, group.members, group.sessions, group.sampleCount, group.coherence, group.seed);
    // Hashing has_value beside the text separates a missing name or tier from an empty one, which
    // value_or alone would merge.
    return qHashMulti(seed, group.suggestionName.value_or(QString()), group.suggestionName.has_value(),
                      group.suggestionSimilarity, group.suggestionTier.value_or(QString()),
                      group.suggestionTier.has_value(), group.suggestionAgreeing, group.suggestionOf,
                      group.ownerCaution);
}

// Writes compact JSON by hand with fixed key order: chunk 3 of session "a/b" gives
// [{"chunkIndex":3,"sessionId":"a\/b"}]. One session that is not valid UTF-16 discards the entries
// already written as well, and the result then looks the same as that of an empty list.
QString heldMembersJSON(const QList<HeldSampleRef>& samples) {
    QString out = QStringLiteral("[");
    for (const HeldSampleRef& sample : samples) {
        // A lone surrogate has no UTF-8 form; such a list is not sent at all.
        if (!QStringView(sample.sessionId).isValidUtf16()) return QStringLiteral("[]");
        // A length above 1 means an entry already follows the opening bracket, so the first entry
        // gets no comma.
        if (out.size() > 1) out += QLatin1Char(',');
        out += QStringLiteral("{\"chunkIndex\":") + QString::number(sample.chunkIndex) + QStringLiteral(",\"sessionId\":");
        appendHeldJSONString(out, sample.sessionId);
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}
