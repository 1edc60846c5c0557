/*
 * Builds the about screen from one flat table of rows, each naming its section, look, analytics
 * event and action. The constructor turns the table into form sections and cells, and taps come
 * back through `runRow`, which logs the event before or after the action. Actions either call the
 * coordinator or use the injected services for links, mail and logs. Two cells are picked out by
 * their position in the table, so its order matters beyond appearance. The debug log row is hidden
 * or shown by the log store's `diagnose` flag, read again whenever the screen appears.
 */
#include "Quillary/Settings/AboutsView.h"

#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/DebugLogsView.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Settings/AboutsCoordinator.h"
#include "Quillary/Settings/ComposeMail.h"
#include "Quillary/Settings/SettingsForm.h"
#include "Quillary/Settings/TenTapGesture.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormView.h"
#include "Platform/UI/NavigationController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSysInfo>
#include <QVBoxLayout>

namespace quillary {

namespace {

// Runs an awaited operation to its end without anyone waiting for it; its own failures are its
// own to tell.
void startDetached(QCoro::Task<void> task)
{
    // The lambda takes the task as a parameter, so the task moves into the coroutine's own frame
    // and lives until the operation ends. A captured task would die with the lambda at the end of
    // this statement. QCoro tasks start at once, so the work is under way when this function
    // returns.
    [](QCoro::Task<void> task) -> QCoro::Task<void> { co_await std::move(task); }(std::move(task));
}

QColor systemColor(platform::Colors::Name name)
{
    // The light palette is used whatever scheme the app runs in, so the row icons keep the same
    // tint.
    return platform::Colors::named(name, platform::ColorScheme::Light);
}

const QColor indigo(0x58, 0x56, 0xD6);
const QColor pink(0xFF, 0x2D, 0x55);

} // namespace

AboutsView::Services AboutsView::Services::app()
{
    // Filled by position, in the order of the fields in `Services`. The coordinator is given as a
    // function, not as an object, so building the screen does not create it; the first row that
    // needs it does.
    return Services {
        []() -> AboutsCoordinator & { return AboutsCoordinator::shared(); },
        DebugLogStore::shared(),
        platform::UserDefaults::standard(QStringLiteral("quillary")),
        [](const QUrl &url) { return QDesktopServices::openUrl(url); },
        [](const QString &to, const QString &subject, const QString &body) {
            composeMail(nullptr, to, subject, body);
        },
        [] { return QDate::currentDate(); },
        QCoreApplication::applicationVersion(),
        QSysInfo::productType(),
        QSysInfo::productVersion(),
    };
}

AboutsView::AboutsView(QWidget *parent)
    : AboutsView(Services::app(), parent)
{ }

AboutsView::AboutsView(Services services, QWidget *parent)
    : platform::ViewController(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("aboutsView"));
    auto *page = new SettingsForm(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    QString currentSection;
    platform::FormSection *section = nullptr;
    for (const Row &row : rows()) {
        // A new section starts whenever the key differs from the previous row's, so rows of one
        // section have to stand next to each other in the table. Rows 1 to 5 share the
        // configuration title, for example, and row 6 opens the keyboard section. A row placed
        // apart from its group would open a second section with the same title.
        if (!section || row.sectionKey != currentSection) {
            currentSection = row.sectionKey;
            section = page->form()->addSection(new platform::FormSection(currentSection));
            m_sections.append(section);
        }
        AboutsCellView::Action action;
        // Rows with neither action nor event, such as the author's, get an empty function. The
        // lambda copies the row because the list from `rows()` is a temporary that is gone after
        // the loop.
        if (row.action || row.event) {
            action = [this, row] { runRow(row); };
        }
        auto *cell = new AboutsCellView(row.color, row.image, row.title, row.subtitle, std::nullopt,
                                        Qt::AlignVCenter, action);
        section->addRow(SettingsForm::withRowFont(cell));
        m_rows.append(cell);
    }
    // Row 17: its whole width counts the ten taps.
    m_versionRow = m_rows.at(16);
    m_versionRow->setSizePolicy(QSizePolicy::Expanding,
                                m_versionRow->sizePolicy().verticalPolicy());
    m_versionGesture
        = TenTapGesture::attach(m_versionRow, [] { logEvent(AnalyticsEvent::versionTapped); });
    // Index 21 is the 22nd and last row of the table. Adding or removing a row before it shifts
    // this index, and the version row's index 16 as well if the change comes earlier still. It
    // also has to stay in the last section, where `refreshDebugLogsRow` looks for it.
    m_debugLogsRow = m_rows.at(21);
    m_debugLogsRow->setObjectName(QStringLiteral("debugLogsRow"));
    refreshDebugLogsRow();
}

AboutsView::~AboutsView() = default;

QList<AboutsView::Row> AboutsView::rows()
{
    namespace about = LocalizedStrings::about;
    using platform::Colors;
    const QString configuration = about::configuration::title();
    const QString keyboard = about::keyboardSettings::title();
    const QString backup = about::backup::title();
    const QString media = about::media();
    const QString feedback = about::feedback();
    const QString production = about::production();
    const QString documents = about::documents();
    const QColor gray = systemColor(Colors::SystemGray);
    const QColor green = systemColor(Colors::SystemGreen);
    const QColor purple = systemColor(Colors::SystemPurple);
    const QColor blue = systemColor(Colors::SystemBlue);
    const QColor red = systemColor(Colors::SystemRed);
    const QColor orange = systemColor(Colors::SystemOrange);
    // Copied so that the row actions hold the function itself and do not have to reach through the
    // view for it.
    auto coordinator = m_services.coordinator;
    auto link = [this](QString text) { return [this, text] { openLink(text); }; };
    const QString version = versionText(m_services.version);

    // The flag before the action tells `runRow` to log the event afterwards; it is set for export
    // and import alone. Both start a coroutine, so "afterwards" means when it first suspends or
    // ends, not when the user has finished. The import event, for instance, does not wait for a
    // file to be chosen.
    return {
        {configuration,
         QStringLiteral("gearshape"),
         gray,
         about::configuration::general(),
         {},
         AnalyticsEvent::settingsGeneralTapped,
         false,
         [coordinator] { coordinator().showGeneralConfiguration(); }},
        {configuration,
         QStringLiteral("wand.and.stars.inverse"),
         QColor(QStringLiteral("#EB6137")),
         about::configuration::ai(),
         {},
         AnalyticsEvent::settingsAITapped,
         false,
         [coordinator] { coordinator().showAIAssistant(); }},
        {configuration,
         QStringLiteral("character.textbox"),
         QColor(QStringLiteral("#3266a8")),
         about::configuration::editorAndPreview(),
         {},
         AnalyticsEvent::settingsEditorTapped,
         false,
         [coordinator] { coordinator().showEditorConfiguration(); }},
        {configuration,
         QStringLiteral("tag"),
         indigo,
         LocalizedStrings::tags::manager::title(),
         {},
         AnalyticsEvent::settingsTagsTapped,
         false,
         [coordinator] { coordinator().showTagsManager(); }},
        {configuration,
         QStringLiteral("square.and.arrow.up"),
         green,
         about::configuration::actionExtension(),
         {},
         AnalyticsEvent::settingsActionExtTapped,
         false,
         [coordinator] { coordinator().openCard(AboutsCoordinator::Mode::actionExtension); }},
        {keyboard,
         QStringLiteral("keyboard"),
         pink,
         about::keyboardSettings::settings(),
         {},
         AnalyticsEvent::settingsKeyboardSettingsTapped,
         false,
         [coordinator] { coordinator().showKeyboardConfiguration(); }},
        {keyboard,
         QStringLiteral("keyboard"),
         pink,
         about::keyboardSettings::installation(),
         {},
         AnalyticsEvent::settingsKeyboardInstallationTapped,
         false,
         [coordinator] { coordinator().openCard(AboutsCoordinator::Mode::keyboard); }},
        {backup,
         QStringLiteral("square.and.arrow.up"),
         purple,
         about::sync::export_(),
         {},
         AnalyticsEvent::settingsExportTapped,
         true,
         [coordinator] { startDetached(coordinator().exportDatabase()); }},
        {backup,
         QStringLiteral("square.and.arrow.down"),
         purple,
         about::sync::import_(),
         {},
         AnalyticsEvent::settingsImportTapped,
         true,
         [coordinator] { startDetached(coordinator().showImportConfirmation()); }},
        {media, QStringLiteral("globe.europe.africa.fill"), green, about::projectWebsite(),
         projectSubtitle(about::projectUrl()), AnalyticsEvent::quillaryMacOSTapped, false,
         link(about::projectUrl())},
        {media, QStringLiteral("at"), blue, about::twitter(), about::twitterAddress(),
         AnalyticsEvent::twitterTapped, false, link(about::twitterUrl())},
        {media, QStringLiteral("video"), red, about::youTube(), about::youTubeAddress(),
         AnalyticsEvent::youTubeTapped, false, link(about::youTubeUrl())},
        {feedback,
         QStringLiteral("envelope.fill"),
         blue,
         about::contact(),
         {},
         AnalyticsEvent::contactTapped,
         false,
         [this] { sendFeedback(QStringLiteral("[Feedback] Quillary")); }},
        {feedback,
         QStringLiteral("envelope.fill"),
         red,
         about::reportIssue(),
         {},
         AnalyticsEvent::reportIssueTapped,
         false,
         [this] { sendFeedback(QStringLiteral("[Issue] Quillary")); }},
        {feedback,
         QStringLiteral("star.fill"),
         orange,
         about::rateApplication(),
         {},
         AnalyticsEvent::rateApplicationTapped,
         false,
         [this] {
             // Without a usable address the tap is still logged, but nothing is opened.
             if (const std::optional<QUrl> url
                 = rateApplicationUrl(m_services.standardDefaults.get())) {
                 m_services.openUrl(*url);
             }
         }},
        {production,
         QStringLiteral("person.fill"),
         indigo,
         about::author(),
         about::copyrights(yearsText(m_services.today())),
         std::nullopt,
         false,
         {}},
        {production,
         QStringLiteral("number"),
         indigo,
         about::version(),
         version,
         std::nullopt,
         false,
         {}},
        {documents,
         QStringLiteral("doc.text.fill"),
         gray,
         about::documentation(),
         {},
         AnalyticsEvent::documentationTapped,
         false,
         link(about::documentationUrl())},
        {documents,
         QStringLiteral("doc.text.fill"),
         gray,
         about::licenses(),
         {},
         std::nullopt,
         false,
         [coordinator] { coordinator().showLicenses(); }},
        {documents,
         QStringLiteral("doc.text.fill"),
         gray,
         about::privacyPolicy(),
         {},
         std::nullopt,
         false,
         link(about::privacyPolicyUrl())},
        {documents,
         QStringLiteral("doc.text.fill"),
         gray,
         about::terms(),
         {},
         std::nullopt,
         false,
         link(LocalizedStrings::common::termsUrl())},
        {documents,
         QStringLiteral("apple.terminal"),
         gray,
         QStringLiteral("Debug Logs"),
         {},
         AnalyticsEvent::debugLogsTapped,
         false,
         [this] { presentLogs(); }},
    };
}

// Logs the event at most once, on one side of the action. With `eventAfterAction` false the order
// is log, then act; with true it is act, then log. A row without an event just acts, as the
// licenses row does.
void AboutsView::runRow(const Row &row)
{
    if (row.event && !row.eventAfterAction) {
        logEvent(*row.event);
    }
    if (row.action) {
        row.action();
    }
    if (row.event && row.eventAfterAction) {
        logEvent(*row.event);
    }
}

void AboutsView::openLink(const QString &text)
{
    // Strict parsing alone is not enough: a text like "docs/page" is a valid relative URL. The
    // scheme test drops it, since it names nothing that could be opened from outside a page.
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && m_services.openUrl) {
        m_services.openUrl(url);
    }
}

void AboutsView::sendFeedback(const QString &subject)
{
    if (m_services.mail) {
        m_services.mail(LocalizedStrings::about::contactMail(), subject,
                        mailBody(versionText(m_services.version), m_services.systemName,
                                 m_services.systemVersion));
    }
}

void AboutsView::presentLogs()
{
    auto *logs = new DebugLogsView(m_services.debugLogs);
    auto *stack = new platform::NavigationController(logs);
    stack->setModalPresentationStyle(PresentationStyle::Sheet);
    QPointer<AboutsView> self(this);
    // Connected before `present`, so the flag is cleared however the stack ends. If presenting
    // fails, the `delete` below runs this handler as well, and the flag stays false because it is
    // set after success.
    connect(stack, &QObject::destroyed, this, [self] {
        if (self) {
            self->m_logsPresented = false;
        }
    });
    if (!present(stack, true)) {
        delete stack;
        return;
    }
    m_logsPresented = true;
}

QList<AboutsCellView *> AboutsView::visibleRows() const
{
    // Works on a copy: `m_rows` keeps the hidden row too, so positions in it stay stable. The
    // condition is the same one that `refreshDebugLogsRow` applies to the form.
    QList<AboutsCellView *> shown = m_rows;
    if (m_debugLogsRow && !m_services.debugLogs.diagnose()) {
        shown.removeAll(m_debugLogsRow);
    }
    return shown;
}

void AboutsView::refreshDebugLogsRow()
{
    // Does nothing until the constructor has picked out the row and made the sections.
    if (!m_debugLogsRow || m_sections.isEmpty()) {
        return;
    }
    m_sections.last()->setRowHidden(m_debugLogsRow, !m_services.debugLogs.diagnose());
}

void AboutsView::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // The flag may have changed since the screen was last shown, and the row follows it from here
    // on.
    refreshDebugLogsRow();
}

QString AboutsView::yearsText(const QDate &today)
{
    static const QString first = QStringLiteral("2026");
    // The year is padded to four digits so that comparing the strings gives the same order as
    // comparing the numbers; unpadded, "987" would sort after "2026". With the first year 2026, a
    // clock at 2025 gives "2025", 2026 gives "2026" and 2028 gives "2026-2028", so a clock set too
    // early never yields a backward range.
    const QString year = QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0'));
    if (year == first || year < first) {
        return year;
    }
    return first + QLatin1Char('-') + year;
}

QString AboutsView::versionText(const QString &version)
{
    // An application version that was never set is an empty string; the row and the mail then both
    // show "1.0".
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QString AboutsView::mailBody(const QString &version, const QString &systemName,
                             const QString &systemVersion)
{
    // With version "2.3", system "ubuntu" and "24.04" the body reads "Version: 2.3", then "ubuntu
    // 24.04", then an empty line after which the user's own text can start.
    return QStringLiteral("Version: ") + version + QLatin1Char('\n') + systemName + QLatin1Char(' ')
        + systemVersion + QStringLiteral("\n\n");
}

QString AboutsView::projectSubtitle(const QString &projectUrl)
{
    // `remove` changes the string in place, hence the copy of the parameter. An address with
    // another scheme is shown unchanged.
    QString subtitle = projectUrl;
    return subtitle.remove(QStringLiteral("https://"));
}

std::optional<QUrl> AboutsView::rateApplicationUrl(const platform::UserDefaults *defaults)
{
    // The default address is used when there is no defaults store or the key has no value. A
    // stored value always wins, even an unusable one: it is not replaced by the default but makes
    // the result empty.
    const QString text = defaults
        ? defaults->string(rateApplicationUrlKey).value_or(defaultRateApplicationUrl)
        : defaultRateApplicationUrl;
    const QUrl url(text, QUrl::StrictMode);
    // Stricter than `openLink`, as a host is required too. A text like "mailto:someone" has a
    // scheme but no host and is turned down here.
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace quillary
