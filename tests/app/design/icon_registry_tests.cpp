// The symbol registry: every listed name has its artwork among the resources and every artwork
// is listed; icons draw in the tint they are given.
#include "design/look/kiv_design_resources.h"
#include "design/look/kiv_icon_registry.h"

#include <QDir>
#include <QImage>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(IconRegistryTest, NamesAreSortedAndUnique)
{
    const QStringList &names = IconRegistry::names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // is_sorted accepts equal neighbours, so duplicates need their own check. In a sorted list
    // equal names stand next to each other, so comparing neighbours finds them all.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_TRUE(IconRegistry::contains(QStringLiteral("eyeglasses.slash")));
    EXPECT_TRUE(IconRegistry::contains(QStringLiteral("chevron.right")));
}

TEST(IconRegistryTest, EveryListedSymbolHasValidSquareArtworkAndEveryArtworkIsListed)
{
    // Comes first because the artwork and the directory listing below are read from the resources.
    kivEnsureDesignResources();
    for (const QString &name : IconRegistry::names()) {
        SCOPED_TRACE(name.toStdString());
        QSvgRenderer renderer(IconRegistry::resourcePath(name));
        EXPECT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
    }
    std::vector<std::string> files;
    for (const QString &file : QDir(QStringLiteral(":/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
        // Drops the four characters of ".svg" only; dots inside a name such as chevron.right are
        // part of it.
        files.push_back(file.chopped(4).toStdString());
    }
    // The directory listing has its own order, so it is sorted again. The registry's names are
    // not, as they must already be in order.
    std::sort(files.begin(), files.end());
    std::vector<std::string> listed;
    for (const QString &name : IconRegistry::names()) {
        listed.push_back(name.toStdString());
    }
    // Comparing the whole lists catches both a name without artwork and artwork without a name.
    EXPECT_EQ(files, listed);
}

TEST(IconRegistryTest, AnUnknownNameGivesNothing)
{
    EXPECT_FALSE(IconRegistry::contains(QStringLiteral("gearshape")));
    EXPECT_TRUE(IconRegistry::resourcePath(QStringLiteral("gearshape")).isEmpty());
    // An unknown name gives a null icon, with no placeholder drawn in its place.
    EXPECT_TRUE(IconRegistry::icon(QStringLiteral("gearshape"), QColor(Qt::red)).isNull());
    EXPECT_FALSE(IconRegistry::image(QStringLiteral("gearshape")).isTemplate());
}

TEST(IconRegistryTest, IconsDrawInTheirTintAndFadeWhenDisabled)
{
    const QColor tint(200, 40, 30);
    const QIcon icon = IconRegistry::icon(QStringLiteral("stop.fill"), tint);
    const QImage normal = icon.pixmap(QSize(48, 48)).toImage();
    // The centre lies inside the filled shape and (1, 1) outside it, so two pixels show both the
    // tint and the transparent background.
    const QColor centre = normal.pixelColor(24, 24);
    // rgb() ignores alpha, so the opacity is checked on its own.
    EXPECT_EQ(centre.rgb(), tint.rgb());
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_EQ(normal.pixelColor(1, 1).alpha(), 0);

    const QImage disabled = icon.pixmap(QSize(48, 48), QIcon::Disabled).toImage();
    // Disabled icons are drawn at 40 percent opacity.
    EXPECT_NEAR(disabled.pixelColor(24, 24).alphaF(), 0.4, 0.01);
}

} // namespace
