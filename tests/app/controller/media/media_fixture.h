#pragma once
// A model whose home folder holds the media transfers folder, with attachments, image bytes and
// "fetch-media" replies that name files the test writes there.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include "app/controller/controller_fixture.h"
#include "controller/media/media_transfer_file.h"
#include "support-app/event_loop.h"

class MediaFixture : public ControllerFixture {
protected:
    MediaFixture() { QDir().mkpath(transfers()); }

    QString transfers() const { return MediaTransferFile::folderPath(installation.homeFolder); }

    static QByteArray pngBytes(int side = 4) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    static GlassesAttachmentRef attachment(int index, const QString& mime = QStringLiteral("image/jpeg")) {
        GlassesAttachmentRef ref;
        ref.id = QStringLiteral("m_%1").arg(index, 24, 10, QLatin1Char('0'));
        ref.kind = QStringLiteral("user_photo");
        ref.mime = mime;
        ref.width = 640;
        ref.height = 480;
        ref.createdAt = QStringLiteral("2025-03-04T10:00:00Z");
        return ref;
    }

    // Writes the file into the transfers folder and returns the reply that names it.
    HelperResult readyReply(const QString& name, const QByteArray& content,
                            const QString& mime = QStringLiteral("image/png")) const {
        QFile file(transfers() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        return ScriptedHelperRunner::success({{"state", "ready"},
                                              {"path", file.fileName()},
                                              {"mime", mime},
                                              {"bytes", JSONValue(double(content.size()))}});
    }

    // Answers the call at `index`.
    void answerCall(qsizetype index, const HelperResult& result) {
        helper.complete(index, result);
        processPendingEvents();
    }
};
