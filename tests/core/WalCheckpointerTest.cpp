#include "Core/Store/WalCheckpointer.h"
#include "Core/Store/Database.h"
#include "support/TextItem.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Over a thousand pages of write-ahead log: the database file holds such a
// text only once the log is copied back into it.
const QString& bigText()
{
    static const QString text(4 * 1024 * 1024, u'k');
    return text;
}

qint64 fileSize(const Database& database)
{
    return QFileInfo(QString::fromStdString(database.filePath().string())).size();
}

} // namespace

TEST(WalCheckpointerTest, CopiesALongLogIntoTheFileAndHandsTheCheckpointsBackWhenGone)
{
    QTemporaryDir folder;
    Database database(std::filesystem::path(folder.path().toStdString()) / "store");
    {
        WalCheckpointer checkpointer(database);
        database.insert(textItem(bigText(), 10));
        checkpointer.waitForDone();
        EXPECT_GE(fileSize(database), bigText().size());
    }
    // The commits copy the log back themselves again, at once.
    const qint64 before = fileSize(database);
    database.insert(textItem(bigText() + u'!', 20));
    EXPECT_GE(fileSize(database), before + bigText().size());
}
