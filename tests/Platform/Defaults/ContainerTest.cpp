/*
 * Checks which folders Container hands out and with which permissions. Each test first builds a
 * TempContainer and may then steer Container through environment variables, so the order matters:
 * a variable changed later in a test applies to the next call. Folders are loosened, blocked or
 * given to another user beforehand, and the result must be a folder closed to everyone else or an
 * empty optional.
 */
#include "Platform/Defaults/Container.h"

#include "tests/support/OtherUser.h"
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::Container;

TEST(ContainerTest, OverridesPointEveryFolderElsewhere)
{
    testsupport::TempContainer temp;
    EXPECT_EQ(Container::appGroup(QStringLiteral("group.renvaldor.Quillary")),
              QDir(temp.groupDir()).absolutePath());
    EXPECT_EQ(Container::configDirectory(), QDir(temp.configDir()).absolutePath());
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
    // The mask holds the six group and other bits, so one bit left open is enough to fail.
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
    // A path below a regular file cannot be created by anyone, root included, whereas a mere lack
    // of permission would not stop root.
    qputenv("QUILLARY_GROUP_DIR", (blocker + QStringLiteral("/inside")).toUtf8());
    EXPECT_FALSE(Container::appGroup(QStringLiteral("group.renvaldor.Quillary")));
}

TEST(ContainerTest, LibraryFoldersArePrivateAndRepairedWhenLooser)
{
    testsupport::TempContainer temp;
    const QString dataHome = temp.root() + QStringLiteral("/data");
    const QString configHome = temp.root() + QStringLiteral("/xdg-config");
    const QString group = QStringLiteral("group.renvaldor.Quillary");
    // A failed stat gives 0, which matches none of the expected modes, so a missing folder fails
    // the comparison too.
    const auto modeOf = [](const QString &path) {
        struct stat info
        { };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };
    // The mask belongs to the whole process and is put back at the end, so the checks in between
    // are EXPECTs, which do not return early. With 022 a folder made without special care gets
    // 0777 & ~022 = 0755, as expected of the data home below.
    const mode_t previous = ::umask(022);
    // The overridden folders exist already, made with the usual mode.
    EXPECT_EQ(modeOf(temp.groupDir()), 0755u);
    EXPECT_TRUE(Container::appGroup(group));
    EXPECT_TRUE(Container::configDirectory());
    const auto storage = Container::privateFolder(temp.groupDir() + QStringLiteral("/storage"));
    for (const QString &folder : {temp.groupDir(), temp.configDir(), *storage}) {
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }

    // The default places: every folder of ours below the data and configuration homes.
    qunsetenv("QUILLARY_GROUP_DIR");
    // With both overrides gone, Container falls back to the XDG variables set next.
    qunsetenv("QUILLARY_CONFIG_DIR");
    qputenv("XDG_DATA_HOME", dataHome.toUtf8());
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    EXPECT_EQ(Container::appGroup(group), dataHome + QStringLiteral("/quillary/") + group);
    EXPECT_EQ(Container::configDirectory(), configHome + QStringLiteral("/quillary"));
    for (const QString &folder :
         {dataHome + QStringLiteral("/quillary"), dataHome + QStringLiteral("/quillary/") + group,
          configHome + QStringLiteral("/quillary")}) {
        // The quillary folder is checked on its own because a private last folder alone would say
        // nothing about its parent.
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    }
    // The user's own folders above them keep their mode.
    EXPECT_EQ(modeOf(dataHome), 0755u);
    ::chmod(QFile::encodeName(dataHome + QStringLiteral("/quillary/") + group).constData(), 0775);
    EXPECT_TRUE(Container::appGroup(group));
    // The 0775 set from outside is narrowed on the next call, not just at creation.
    EXPECT_EQ(modeOf(dataHome + QStringLiteral("/quillary/") + group), 0700u);
    ::umask(previous);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(ContainerTest, AnotherUsersFolderIsNotUsed)
{
    testsupport::TempContainer temp;
    const QString planted = temp.root() + QStringLiteral("/planted");
    ASSERT_TRUE(QDir().mkpath(planted));
    if (!testsupport::giveToAnotherUser(planted)) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    qputenv("QUILLARY_GROUP_DIR", planted.toUtf8());
    EXPECT_FALSE(Container::appGroup(QStringLiteral("group.renvaldor.Quillary")));
    // The same folder is refused through the override and when named directly.
    EXPECT_FALSE(Container::privateFolder(planted));
}
