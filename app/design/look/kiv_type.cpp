// Font roles and the one-time registration of the carried font files.
#include "design/look/kiv_type.h"

#include "design/look/kiv_design_resources.h"

#include <QDir>
#include <QFontDatabase>
#include <QResource>

namespace {

constexpr auto fontFolder = ":/fonts";
// Font point sizes are measured at 72 per inch and layout points at Qt's reference 96.
constexpr double fontPointsPerLayoutPoint = 72.0 / 96.0;

QFont::Weight qtWeight(KivType::Weight weight)
{
    switch (weight) {
    case KivType::Weight::regular:
        return QFont::Normal;
    case KivType::Weight::medium:
        return QFont::Medium;
    case KivType::Weight::semibold:
        return QFont::DemiBold;
    case KivType::Weight::bold:
        return QFont::Bold;
    }
    return QFont::Normal;
}

// A font stored uncompressed in the resources is handed over in place; the font database would
// otherwise keep its own copy of every file for the life of the application.
int registerFontFile(const QString &path)
{
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0) {
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
    }
    return QFontDatabase::addApplicationFont(path);
}

const QList<int> &registeredIds()
{
    // A function-local static: its initialisation is the thread-safe once-only guard.
    static const QList<int> ids = [] {
        kivEnsureDesignResources();
        return KivType::registerFontFiles(fontFolder, KivType::bundledFontFiles(), registerFontFile);
    }();
    return ids;
}

} // namespace

QStringList KivType::bundledFontFiles()
{
    return {
        QStringLiteral("Fraunces-Regular.ttf"),      QStringLiteral("Fraunces-Medium.ttf"),
        QStringLiteral("Fraunces-SemiBold.ttf"),     QStringLiteral("Fraunces-Italic.ttf"),
        QStringLiteral("DMSans-Regular.ttf"),        QStringLiteral("DMSans-Medium.ttf"),
        QStringLiteral("DMSans-SemiBold.ttf"),       QStringLiteral("DMSans-Bold.ttf"),
        QStringLiteral("DMSans-Italic.ttf"),         QStringLiteral("JetBrainsMono-Regular.ttf"),
        QStringLiteral("JetBrainsMono-Medium.ttf"),  QStringLiteral("JetBrainsMono-SemiBold.ttf"),
        QStringLiteral("JetBrainsMono-Bold.ttf"),
    };
}

QList<int> KivType::registerFontFiles(const QString &folder, const QStringList &files,
                                      const std::function<int(const QString &path)> &registerFile)
{
    QList<int> ids;
    const QDir directory(folder);
    for (const QString &file : files) {
        const int id = registerFile(directory.filePath(file));
        if (id >= 0) {
            ids.append(id);
        }
    }
    return ids;
}

bool KivType::bundled()
{
    registeredIds();
    return true;
}

QList<int> KivType::bundledFontIds()
{
    return registeredIds();
}

QFont KivType::font(const QString &family, double size, Weight weight)
{
    bundled();
    QFont font(family);
    font.setPointSizeF(size * fontPointsPerLayoutPoint);
    font.setWeight(qtWeight(weight));
    return font;
}

QFont KivType::display(double size, Weight weight, bool italic)
{
    QFont font = KivType::font(displayFamily, size, weight);
    font.setItalic(italic);
    return font;
}

QFont KivType::body(double size, Weight weight)
{
    return font(bodyFamily, size, weight);
}

QFont KivType::mono(double size, Weight weight)
{
    QFont font = KivType::font(monoFamily, size, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}
