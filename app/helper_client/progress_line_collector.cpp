// Line splitting and decoding of the helper's progress output.
#include "helper_client/progress_line_collector.h"

#include <QList>
#include <QStringDecoder>
#include <optional>
#include <utility>

#include "helper_client/helper_limits.h"

namespace {

// The trimmed text of one line; nothing for an empty line or bytes that are not valid UTF-8.
std::optional<QString> lineText(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

}  // namespace

ProgressLineCollector::ProgressLineCollector(std::function<void(const QString& line)> callback)
    : callback_(std::move(callback)) {}

bool ProgressLineCollector::consume(QByteArrayView chunk) {
    if (chunk.isEmpty()) return true;
    pending_.append(chunk);
    QList<QString> lines;
    qsizetype start = 0;
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n', start)) {
        if (std::optional<QString> line = lineText(QByteArrayView(pending_).sliced(start, end - start)))
            lines.append(std::move(*line));
        start = end + 1;
    }
    pending_.remove(0, start);
    if (pending_.size() > helper_limits::maximumProgressLineBytes) return false;
    if (callback_)
        for (const QString& line : lines) callback_(line);
    return true;
}

void ProgressLineCollector::finish() {
    const QByteArray rest = std::exchange(pending_, QByteArray());
    if (!callback_) return;
    if (std::optional<QString> line = lineText(rest)) callback_(*line);
}
