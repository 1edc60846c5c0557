#include "Platform/Web/SchemeHandlers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <optional>

using platform::DesktopSchemeHandlers;
using platform::RecordingSchemeHandlers;
using platform::SchemeHandlers;

namespace {

// A desktop of its own: configuration and data homes in a temporary folder, no system folders
// and no desktop environment, so only what the test registers is known. One program takes
// "ymail" links.
class TemporaryXdgHome
{
public:
    TemporaryXdgHome()
    {
        const QString root = m_dir.path();
        QDir().mkpath(root + "/config");
        QDir().mkpath(root + "/data/applications");
        write(root + "/data/applications/test-mail.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=/bin/true %u\n"
              "MimeType=x-scheme-handler/ymail;\n");
        // The desktop entry says what the program can take; this list makes it the default for the
        // scheme.
        write(root + "/config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/ymail=test-mail.desktop\n");
        set("HOME", root);
        set("XDG_CONFIG_HOME", root + "/config");
        set("XDG_DATA_HOME", root + "/data");
        set("XDG_CONFIG_DIRS", root + "/none");
        set("XDG_DATA_DIRS", root + "/none");
        set("XDG_CURRENT_DESKTOP", std::nullopt);
        set("DESKTOP_SESSION", std::nullopt);
        set("KDE_FULL_SESSION", std::nullopt);
        set("GNOME_DESKTOP_SESSION_ID", std::nullopt);
    }
    ~TemporaryXdgHome()
    {
        // Runs before the members are destroyed, so no variable still points into the folder when
        // it is deleted. A variable that was unset is unset again, not left empty.
        for (const auto &[name, value] : m_saved) {
            if (value) {
                qputenv(name.constData(), *value);
            } else {
                qunsetenv(name.constData());
            }
        }
    }

private:
    static void write(const QString &path, const QByteArray &content)
    {
        QFile file(path);
        // ASSERT_TRUE returns from the function on failure, which works only in a void function,
        // so this code cannot move into the constructor.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void set(const char *name, const std::optional<QString> &value)
    {
        // Only the first value is kept, so setting a name twice would still restore the value from
        // before the test.
        if (!m_saved.count(name)) {
            m_saved[name] = qEnvironmentVariableIsSet(name)
                ? std::optional<QByteArray>(qgetenv(name))
                : std::nullopt;
        }
        if (value) {
            qputenv(name, value->toUtf8());
        } else {
            qunsetenv(name);
        }
    }

    QTemporaryDir m_dir;
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

} // namespace

TEST(SchemeHandlersTest, TheDesktopKnowsOnlyTheRegisteredScheme)
{
    const TemporaryXdgHome home;
    DesktopSchemeHandlers handlers;
    EXPECT_TRUE(handlers.canOpen("ymail"));
    EXPECT_TRUE(handlers.canOpen("YMail")) << "schemes compare without case";
    EXPECT_FALSE(handlers.canOpen("mailto"));
    EXPECT_FALSE(handlers.canOpen("googlegmail"));
}

TEST(SchemeHandlersTest, NamesThatAreNoSchemesAreNeverAskedFor)
{
    // Each would be a different question (or none) if it reached xdg-mime: another type, an
    // option, a path.
    const TemporaryXdgHome home;
    DesktopSchemeHandlers handlers;
    // Covers an empty name, path and list separators, white space, a leading dash or digit, and a
    // letter outside ASCII. Both the check itself and canOpen must say no.
    for (const QString name : {"", "ymail/../ymail", "ymail;", "ymail x", "--help", "1ymail",
                               "ymail\n", "x-scheme-handler/ymail", "ymäil"}) {
        EXPECT_FALSE(SchemeHandlers::isValidScheme(name)) << name.toStdString();
        EXPECT_FALSE(handlers.canOpen(name)) << name.toStdString();
    }
    // A valid name starts with a letter and may go on with letters, digits, plus, dot and hyphen.
    // Only the form is tested here, as no program takes most of these.
    for (const QString name : {"ymail", "ms-outlook", "readdle-spark", "a+b.c", "Z9"}) {
        EXPECT_TRUE(SchemeHandlers::isValidScheme(name)) << name.toStdString();
    }
}

TEST(SchemeHandlersTest, TheRecordingHandlersKeepEveryQuestionAndLink)
{
    // "MailTo" is registered in mixed case and asked for as "mailto" below, so the comparison must
    // ignore case.
    RecordingSchemeHandlers handlers({"ymail", "MailTo"});
    EXPECT_FALSE(handlers.canOpen("googlegmail"));
    EXPECT_TRUE(handlers.canOpen("mailto"));
    EXPECT_TRUE(handlers.open(QUrl("ymail://mail/compose?to=a@b.c")));
    EXPECT_FALSE(handlers.open(QUrl("ms-outlook://compose")));
    // Only canOpen adds to this list; the two open calls do not. Links are kept even when open
    // returns false, as the second one shows.
    EXPECT_EQ(handlers.askedSchemes(), QStringList({"googlegmail", "mailto"}));
    ASSERT_EQ(handlers.openedUrls().size(), 2u);
    EXPECT_EQ(handlers.openedUrls()[1], QUrl("ms-outlook://compose"));
}

TEST(SchemeHandlersTest, AnInstalledInstanceIsTheSharedOneUntilRemoved)
{
    auto recording = std::make_shared<RecordingSchemeHandlers>();
    SchemeHandlers::setShared(recording);
    EXPECT_EQ(&SchemeHandlers::shared(), recording.get());
    // Passing null brings back the desktop handlers and also keeps the recording ones from leaking
    // into later tests.
    SchemeHandlers::setShared(nullptr);
    EXPECT_NE(dynamic_cast<DesktopSchemeHandlers *>(&SchemeHandlers::shared()), nullptr);
}
