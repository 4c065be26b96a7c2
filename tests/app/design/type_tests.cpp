// The three font roles and the one-time registration of the carried font files.
#include "design/look/kiv_type.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QResource>

#include <gtest/gtest.h>

namespace {

// Checks a font's path from a role request to the face Qt resolves for it. Asking for a role
// registers the carried files with QFontDatabase, whose registrations last for the whole process,
// so these tests share that state and look only at what holds after a request. The file loader is
// tested apart from it, through a registering function passed in by the caller.
TEST(KivTypeTest, TheFirstRequestOfAnyRoleRegistersEveryFileOnce)
{
    // The font itself is dropped; the call is made for the registration it sets off. The later
    // display and body requests must then leave the same ids, where a second registration would
    // change the list.
    KivType::mono(9.5);
    const QList<int> ids = KivType::bundledFontIds();
    EXPECT_EQ(ids.size(), KivType::bundledFontFiles().size());
    const QStringList families = QFontDatabase::families();
    for (const QString &family : {KivType::displayFamily, KivType::bodyFamily, KivType::monoFamily}) {
        EXPECT_TRUE(families.contains(family)) << family.toStdString();
    }
    KivType::display(18);
    KivType::body(11);
    EXPECT_EQ(KivType::bundledFontIds(), ids);
    EXPECT_TRUE(KivType::bundled());
}

TEST(KivTypeTest, TheCarriedFontsAreStoredAsTheyAreSoTheyRegisterWithoutACopy)
{
    KivType::bundled();
    for (const QString &file : KivType::bundledFontFiles()) {
        const QResource resource(QStringLiteral(":/fonts/") + file);
        ASSERT_TRUE(resource.isValid()) << file.toStdString();
        // Uncompressed resource data can be read in place, while a compressed file would first
        // have to be unpacked into a buffer of its own.
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << file.toStdString();
    }
}

TEST(KivTypeTest, EachRoleResolvesToItsOwnFamilyAndWeight)
{
    struct Case {
        const char *name;
        QFont font;
        QString family;
        int weight;
        bool italic;
    };
    const Case cases[] = {
        {"display medium", KivType::display(18, KivType::Weight::medium), KivType::displayFamily, QFont::Medium, false},
        {"display italic", KivType::display(12, KivType::Weight::regular, true), KivType::displayFamily, QFont::Normal, true},
        {"body semibold", KivType::body(11.5, KivType::Weight::semibold), KivType::bodyFamily, QFont::DemiBold, false},
        {"body bold", KivType::body(11, KivType::Weight::bold), KivType::bodyFamily, QFont::Bold, false},
        {"mono regular", KivType::mono(9.5), KivType::monoFamily, QFont::Normal, false},
        {"mono bold", KivType::mono(8.5, KivType::Weight::bold), KivType::monoFamily, QFont::Bold, false},
    };
    for (const Case &role : cases) {
        SCOPED_TRACE(role.name);
        // QFontInfo reports the font Qt matched, not the one asked for, so a family that failed to
        // register shows up here as its substitute's name.
        const QFontInfo info(role.font);
        EXPECT_EQ(info.family(), role.family);
        EXPECT_EQ(info.weight(), role.weight);
        EXPECT_EQ(info.italic(), role.italic);
    }
    EXPECT_TRUE(QFontInfo(KivType::mono(10)).fixedPitch());
}

TEST(KivTypeTest, SizesAreLayoutPoints)
{
    EXPECT_EQ(QFontInfo(KivType::body(13)).pixelSize(), 13);
    EXPECT_EQ(QFontInfo(KivType::display(24)).pixelSize(), 24);
    // Layout points become typographic points at three quarters: 11.5 gives 8.625. Likewise 13
    // gives 9.75, which at 96 dots per inch is 9.75 * 96 / 72 = 13 pixels.
    EXPECT_DOUBLE_EQ(KivType::body(11.5).pointSizeF(), 11.5 * 0.75);
}

TEST(KivTypeTest, MissingFontFilesAreSkippedQuietlyAndTheRestRegister)
{
    QStringList asked;
    const QList<int> ids = KivType::registerFontFiles(QStringLiteral("/nonexistent/Fonts"), {QStringLiteral("A.ttf"), QStringLiteral("B.ttf")},
                                                      [&asked](const QString &path) {
                                                          asked.append(path);
                                                          return path.endsWith(QStringLiteral("B.ttf")) ? 7 : -1;
                                                      });
    EXPECT_EQ(asked, (QStringList{QStringLiteral("/nonexistent/Fonts/A.ttf"), QStringLiteral("/nonexistent/Fonts/B.ttf")}));
    EXPECT_EQ(ids, QList<int>{7});

    // The same with Qt's real registration: the folder does not exist, so every file fails and the
    // list stays empty.
    const QList<int> none = KivType::registerFontFiles(QStringLiteral("/nonexistent/Fonts"), KivType::bundledFontFiles(),
                                                       [](const QString &path) { return QFontDatabase::addApplicationFont(path); });
    EXPECT_TRUE(none.isEmpty());
}

} // namespace
