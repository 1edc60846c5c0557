#pragma once

#include "Quillary/Foundation/AnalyticsEvent.h"

#include "Platform/UI/ViewController.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class FormSection;
class UserDefaults;
} // namespace platform

namespace quillary {

class AboutsCellView;
class AboutsCoordinator;
class DebugLogStore;
class TenTapGesture;

// The settings tab: the settings pages, the keyboard pages, library backup, the project's links,
// feedback mail, the version and the documents, in seven sections. Everything a row opens goes
// through the process's AboutsCoordinator, except the debug logs, which this screen presents.
class AboutsView : public platform::ViewController
{
    Q_OBJECT
public:
    struct Services
    {
        // Made on the first row that needs it.
        std::function<AboutsCoordinator &()> coordinator;
        DebugLogStore &debugLogs;
        // The standard settings, which hold "rateApplicationUrl".
        std::shared_ptr<platform::UserDefaults> standardDefaults;
        std::function<bool(const QUrl &)> openUrl;
        std::function<void(const QString &to, const QString &subject, const QString &body)> mail;
        std::function<QDate()> today;
        // The program's version; empty gives "1.0".
        QString version;
        QString systemName;
        QString systemVersion;

        // The app's: the shared coordinator, the system browser, the desktop's mail program.
        static Services app();
    };

    // One row as the table gives it.
    struct Row
    {
        QString sectionKey;
        QString image;
        QColor color;
        QString title;
        QString subtitle;
        std::optional<AnalyticsEvent> event;
        // Export and import start their work before the event; every other row logs first.
        bool eventAfterAction = false;
        std::function<void()> action;
    };

    static inline const QString rateApplicationUrlKey = QStringLiteral("rateApplicationUrl");
    static inline const QString defaultRateApplicationUrl
        = QStringLiteral("https://quillary.example.com/review");

    AboutsView(QWidget *parent = nullptr);
    explicit AboutsView(Services services, QWidget *parent = nullptr);
    ~AboutsView() override;

    // The rows in order, with row 22 only while the diagnose flag is on.
    QList<AboutsCellView *> visibleRows() const;
    // The section of each row, in order (seven, each once).
    QList<platform::FormSection *> sections() const { return m_sections; }
    AboutsCellView *versionRow() const { return m_versionRow; }
    TenTapGesture *versionGesture() const { return m_versionGesture; }
    AboutsCellView *debugLogsRow() const { return m_debugLogsRow; }
    bool areLogsPresented() const { return m_logsPresented; }
    // Shows or hides row 22 from the flag as it is now.
    void refreshDebugLogsRow();

    // The texts the rows are made of.
    static QString yearsText(const QDate &today);
    static QString versionText(const QString &version);
    static QString mailBody(const QString &version, const QString &systemName,
                            const QString &systemVersion);
    static QString projectSubtitle(const QString &projectUrl);
    // The review page from the standard settings; none for an empty or invalid address.
    static std::optional<QUrl> rateApplicationUrl(const platform::UserDefaults *defaults);

protected:
    void viewWillAppear(bool animated) override;

private:
    QList<Row> rows();
    void runRow(const Row &row);
    void openLink(const QString &text);
    void sendFeedback(const QString &subject);
    void presentLogs();

    Services m_services;
    QList<platform::FormSection *> m_sections;
    QList<AboutsCellView *> m_rows;
    AboutsCellView *m_versionRow = nullptr;
    AboutsCellView *m_debugLogsRow = nullptr;
    TenTapGesture *m_versionGesture = nullptr;
    bool m_logsPresented = false;
};

} // namespace quillary
