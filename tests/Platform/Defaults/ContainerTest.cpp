#include "Platform/Defaults/Container.h"

#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::Container;

TEST(ContainerTest, OverridesPointEveryFolderElsewhere)
{
    testsupport::TempContainer temp;
    EXPECT_EQ(Container::appGroup(QStringLiteral("group.renvaldor.Quillary")),
              QDir(temp.groupDir()).absolutePath());
    EXPECT_EQ(Container::configDirectory(), QDir(temp.configDir()).absolutePath());
    EXPECT_EQ(Container::cloud(QStringLiteral("iCloud.renvaldor.quillary")),
              QDir(temp.cloudDir()).absolutePath());
}

TEST(ContainerTest, PrivateTemporaryFolderIsOnlyTheUsers)
{
    testsupport::TempContainer temp;
    const std::optional<QString> folder = Container::privateTemporaryDirectory();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->startsWith(temp.runtimeDir()));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(*folder).permissions() & others);

    // A folder someone left open is closed again before it is used.
    QFile::setPermissions(*folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ASSERT_TRUE(Container::privateTemporaryDirectory());
    EXPECT_FALSE(QFileInfo(*folder).permissions() & QFileDevice::ReadOther);
}

TEST(ContainerTest, FolderThatCannotBeCreatedGivesNothing)
{
    testsupport::TempContainer temp;
    const QString blocker = temp.root() + QStringLiteral("/file");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("QUILLARY_GROUP_DIR", (blocker + QStringLiteral("/inside")).toUtf8());
    EXPECT_FALSE(Container::appGroup(QStringLiteral("group.renvaldor.Quillary")));
}
