#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace platform {

// The desktop's programs for link schemes: whether some program takes links of a scheme, and
// handing a link to it. The app asks the shared instance; tests and screenshots install a
// recording one.
class SchemeHandlers
{
public:
    virtual ~SchemeHandlers() = default;

    // The desktop's handlers unless another instance was installed.
    static SchemeHandlers &shared();
    // Nothing puts the desktop's handlers back.
    static void setShared(std::shared_ptr<SchemeHandlers> handlers);

    // A scheme name as links write it: a letter, then letters, digits, "+", "-" or ".". Any other
    // name is never looked up.
    static bool isValidScheme(const QString &scheme);

    // Whether a program is registered for links of the scheme (compared without case).
    virtual bool canOpen(const QString &scheme) = 0;
    // Hands the link to the program of its scheme; false when it could not be handed on.
    virtual bool open(const QUrl &url) = 0;
};

// The freedesktop.org associations: `xdg-mime query default x-scheme-handler/NAME` names the
// program's desktop entry, and links open through the desktop's URL service.
class DesktopSchemeHandlers : public SchemeHandlers
{
public:
    // How long one query may take before the scheme counts as without a program.
    static constexpr int queryTimeoutMs = 3000;

    bool canOpen(const QString &scheme) override;
    bool open(const QUrl &url) override;
};

// For tests and screenshots: the schemes given can be opened, every question and link is kept
// in order, and nothing reaches the desktop.
class RecordingSchemeHandlers : public SchemeHandlers
{
public:
    explicit RecordingSchemeHandlers(QStringList openableSchemes = {});

    bool canOpen(const QString &scheme) override;
    // Records the link; succeeds when its scheme is one of the openable ones.
    bool open(const QUrl &url) override;

    QStringList askedSchemes() const;
    std::vector<QUrl> openedUrls() const;

private:
    mutable std::mutex m_mutex;
    std::set<QString> m_openable;
    QStringList m_asked;
    std::vector<QUrl> m_opened;
};

} // namespace platform
