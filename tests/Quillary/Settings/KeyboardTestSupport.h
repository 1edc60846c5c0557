#pragma once

#include "Quillary/Settings/KeyboardSettingsRepository.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace quillary::testing {

// The app's standard defaults and the app group's suite as real files in a fresh folder.
struct KeyboardStores
{
    KeyboardSettingsRepository repository(bool suiteAvailable = true) const
    {
        return KeyboardSettingsRepository(standard, suite,
                                          [suiteAvailable] { return suiteAvailable; });
    }

    QTemporaryDir dir;
    QString standardPath = dir.filePath(QStringLiteral("quillary.json"));
    QString suitePath = dir.filePath(QStringLiteral("group.renvaldor.Quillary.json"));
    std::shared_ptr<platform::UserDefaults> standard = platform::UserDefaults::atPath(standardPath);
    std::shared_ptr<platform::UserDefaults> suite = platform::UserDefaults::atPath(suitePath);
};

// python3 playing the keyboard on a settings file (keyboard_peer.py beside these tests).
inline QString peerScript()
{
    return qEnvironmentVariable("QUILLARY_SOURCE_DIR")
        + QStringLiteral("/tests/Quillary/Settings/keyboard_peer.py");
}

inline QByteArray runPeer(const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral("python3"), QStringList {peerScript()} + arguments);
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}

inline void peerSets(const QString &file, const QString &key, const QString &type,
                     const QString &json)
{
    runPeer({QStringLiteral("set"), file, key, type, json});
}

// The file as python reads it: key to {"type", "value"}.
inline QJsonObject peerReads(const QString &file)
{
    return QJsonDocument::fromJson(runPeer({QStringLiteral("dump"), file})).object();
}

inline QJsonObject typed(const char *type, const QJsonValue &value)
{
    return QJsonObject {{"type", type}, {"value", value}};
}

} // namespace quillary::testing
