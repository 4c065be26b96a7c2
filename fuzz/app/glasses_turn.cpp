// Today's glasses conversation from a "recent-messages" reply: whatever the rows hold, every turn
// keeps at most five attachments, each of which passed every rule (media id, kind, type, size,
// creation time), and every label the views and the clipboard show can be made from it.

#include <QTimeZone>

#include "fuzz_target.h"
#include "models/messages/glasses_turn.h"
#include "models/time/internet_date_time.h"
#include "models/json/json_value_parse.h"

namespace {

void checkGlassesAttachment(const GlassesAttachmentRef& attachment) {
    KIV_FUZZ_PROMISE(GlassesAttachmentRef::isValidMediaID(attachment.id));
    KIV_FUZZ_PROMISE(GlassesAttachmentRef::acceptedKinds().contains(attachment.kind));
    KIV_FUZZ_PROMISE(GlassesAttachmentRef::acceptedMimes().contains(attachment.mime));
    KIV_FUZZ_PROMISE(internet_date_time::parse(attachment.createdAt).has_value());
    KIV_FUZZ_PROMISE(!attachment.label || attachment.label->size() <= GlassesAttachmentRef::labelLimit * 4);
    attachment.displayLabel();
    attachment.durationLabel();
    attachment.sizeLabel();
    attachment.fileExtension();
}

void checkGlassesTurn(const GlassesTurn& turn) {
    KIV_FUZZ_PROMISE(turn.attachments.size() <= GlassesTurn::attachmentLimit);
    for (const auto& attachment : turn.attachments) checkGlassesAttachment(attachment);
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1767323045000, QTimeZone::utc());
    turn.detailMetaLine(now, QTimeZone::utc(), QLocale::c());
    KIV_FUZZ_PROMISE(turn.previewQuery().size() <= 60 * 4);
    KIV_FUZZ_PROMISE(turn.turnClipboardText().count(QLatin1Char('\n')) >= 1);
    turn.attachmentSummary();
    turn.originLabel();
    turn.originTitle();
}

}  // namespace

KIV_FUZZ_TARGET(glasses_turn) {
    const std::optional<JSONValue> reply = parseJSONText(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!reply) return;
    const JSONObject* object = reply->objectValue();
    const JSONValue messages = object != nullptr && object->contains(QStringLiteral("messages")) ? object->value(QStringLiteral("messages")) : *reply;
    for (const GlassesTurn& turn : GlassesTurn::list(messages)) checkGlassesTurn(turn);
    if (object != nullptr) {
        checkGlassesTurn(GlassesTurn::fromRow(*object));
        if (const auto attachment = GlassesAttachmentRef::decode(*object)) checkGlassesAttachment(*attachment);
    }
}
