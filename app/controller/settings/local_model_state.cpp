// Loading the local model tags.
#include "controller/settings/local_model_state.h"

namespace {

constexpr double tagsLimitSeconds = 12;

}  // namespace

LocalModelState::LocalModelState(const ControllerServices& services, QObject* parent)
    : ModelState(parent), services_(services) {}

void LocalModelState::loadOllamaTags() {
    HelperRequest request(QStringList{QStringLiteral("ollama-tags")}, tagsLimitSeconds);
    calls_.add(services_.helper.run(request, this, [this](const HelperResult& result) {
        if (result.wasCancelled()) return;
        if (!result.succeeded()) {
            ollamaTags.set({});
            ollamaTagsState.set(QStringLiteral("daemon_down"));
            return;
        }
        const JSONObject& details = result.response().details;
        QStringList tags;
        if (const JSONArray* elements = details.value(QStringLiteral("tags")).arrayValue()) {
            for (const JSONValue& element : *elements)
                if (const std::optional<QString> tag = element.stringValue()) tags.append(*tag);
        }
        ollamaTags.set(tags);
        ollamaTagsState.set(details.value(QStringLiteral("state")).stringValue().value_or(QString()));
    }));
}
