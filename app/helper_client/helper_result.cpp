// A helper run's outcome; a reply's sentences in the user's words.
#include "helper_client/helper_result.h"

#include <optional>

#include "models/text/failure_words.h"

namespace {

// The texts a reply carries inside its details in the server's own words: a failure under
// "error" (a merge action's, a meeting's, a copy's) and a sentence under "message" (a speaker
// correction's), at any depth. Only what changes is copied, so a long listing with nothing to
// word costs its reading.
std::optional<JSONValue> rewordedDetail(const JSONValue& value);

std::optional<QString> rewordedText(const QString& key, const QString& text) {
    QString sentence = text;
    if (key == QLatin1String("error")) sentence = failure_words::userSentence(text);
    else if (key == QLatin1String("message")) sentence = failure_words::acceptedReplySentence(text);
    if (sentence == text) return std::nullopt;
    return sentence;
}

std::optional<JSONObject> rewordedMembers(const JSONObject& members) {
    std::optional<JSONObject> changed;
    for (auto member = members.cbegin(); member != members.cend(); ++member) {
        std::optional<JSONValue> replacement;
        if (const std::optional<QString> text = member.value().stringValue()) {
            if (std::optional<QString> sentence = rewordedText(member.key(), *text)) replacement = JSONValue(*sentence);
        } else {
            replacement = rewordedDetail(member.value());
        }
        if (!replacement) continue;
        if (!changed) changed = members;
        changed->insert(member.key(), *replacement);
    }
    return changed;
}

std::optional<JSONValue> rewordedDetail(const JSONValue& value) {
    // The reply's reader bounds how deep a reply may nest, so this recursion is bounded too.
    if (const JSONObject* members = value.objectValue()) {
        if (std::optional<JSONObject> changed = rewordedMembers(*members)) return JSONValue(std::move(*changed));
        return std::nullopt;
    }
    const JSONArray* elements = value.arrayValue();
    if (!elements) return std::nullopt;
    std::optional<JSONArray> changed;
    for (qsizetype index = 0; index < elements->size(); ++index) {
        std::optional<JSONValue> replacement = rewordedDetail(elements->at(index));
        if (!replacement) continue;
        if (!changed) changed = *elements;
        (*changed)[index] = std::move(*replacement);
    }
    if (changed) return JSONValue(std::move(*changed));
    return std::nullopt;
}

}  // namespace

HelperResult::HelperResult(HelperResponse response) {
    response.message = failure_words::acceptedReplySentence(response.message);
    if (std::optional<JSONObject> details = rewordedMembers(response.details)) response.details = std::move(*details);
    outcome_ = std::move(response);
}

HelperResult::HelperResult(HelperClientError error) : outcome_(std::move(error)) {}
