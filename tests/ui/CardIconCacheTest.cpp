#include "Platform/Fake/FakeWorkspace.h"
#include "UI/Shelf/Cards/CardAppIconCache.h"
#include "UI/Shelf/Cards/CardFileIconCache.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

TEST(CardIconCacheTest, AppIconFallsBackToTheGenericIcon)
{
    FakeWorkspace workspace;
    workspace.installed.insert(QStringLiteral("org.example.NoIcon"), ApplicationInfo{QStringLiteral("No Icon"), {}});
    CardAppIconCache cache(workspace);
    const QIcon generic = cache.genericIcon();
    ASSERT_FALSE(generic.isNull());
    EXPECT_FALSE(generic.pixmap(16).isNull());
    ASSERT_TRUE(cache.cached(CardAppIconCache::genericKey).has_value());

    const std::optional<QString> ids[] = {std::nullopt, QString(), QStringLiteral("org.example.NotInstalled"),
                                          QStringLiteral("org.example.NoIcon")};
    for (const auto& id : ids) {
        EXPECT_EQ(cache.icon(id).cacheKey(), generic.cacheKey()) << id.value_or(QStringLiteral("(none)")).toStdString();
    }
    // Missing applications are remembered with the generic icon; absent and empty ids are not keys.
    ASSERT_TRUE(cache.cached(QStringLiteral("org.example.NotInstalled")).has_value());
    EXPECT_EQ(cache.cached(QStringLiteral("org.example.NotInstalled"))->cacheKey(), generic.cacheKey());
    EXPECT_FALSE(cache.cached(QString()).has_value());
}

TEST(CardIconCacheTest, AppIconIsLookedUpOncePerId)
{
    FakeWorkspace workspace;
    const QIcon editorIcon = solidIcon(Qt::red);
    workspace.installed.insert(QStringLiteral("org.example.Editor"),
                               ApplicationInfo{QStringLiteral("Editor"), editorIcon});
    CardAppIconCache cache(workspace);

    EXPECT_EQ(cache.icon(QStringLiteral("org.example.Editor")).cacheKey(), editorIcon.cacheKey());
    const QIcon missing = cache.icon(QStringLiteral("org.example.Later"));

    // Changes in the workspace after the first look-up are not seen: each id is resolved once.
    workspace.installed.clear();
    workspace.installed.insert(QStringLiteral("org.example.Later"),
                               ApplicationInfo{QStringLiteral("Later"), solidIcon(Qt::blue)});
    EXPECT_EQ(cache.icon(QStringLiteral("org.example.Editor")).cacheKey(), editorIcon.cacheKey());
    EXPECT_EQ(cache.icon(QStringLiteral("org.example.Later")).cacheKey(), missing.cacheKey());
    EXPECT_EQ(missing.cacheKey(), cache.genericIcon().cacheKey());
}

TEST(CardIconCacheTest, FileIconIsLookedUpOncePerPath)
{
    QStringList lookups;
    CardFileIconCache cache([&](const QString& path) {
        lookups << path;
        return solidIcon(lookups.size() == 1 ? Qt::green : Qt::yellow);
    });
    const QIcon first = cache.icon(QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(cache.icon(QStringLiteral("/tmp/a.txt")).cacheKey(), first.cacheKey());
    const QIcon second = cache.icon(QStringLiteral("/tmp/b.txt"));
    EXPECT_NE(second.cacheKey(), first.cacheKey());
    EXPECT_EQ(lookups, QStringList({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")}));
}

TEST(CardIconCacheTest, DesktopFileIconsAreNeverNull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    file.close();

    CardFileIconCache cache;
    const QString paths[] = {file.fileName(), dir.path(), dir.filePath(QStringLiteral("gone.png"))};
    for (const QString& path : paths) {
        EXPECT_FALSE(cache.icon(path).isNull()) << path.toStdString();
    }
}
