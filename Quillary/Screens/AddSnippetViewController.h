#pragma once

#include "Quillary/AI/AddSnippetAIViewModel.h"
#include "Quillary/AI/AddSnippetViewProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SelectionListViewController.h"
#include "Platform/UI/ViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace platform {
class Pasteboard;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class SharePermissionsProtocol;
class SharedSettingsRepositoryProtocol;
class SnippetsRepositoryProtocol;
class TextViewTableViewCell;
class ValueTableViewCell;

// The form in which a snippet is made or changed: name, description and keyword, the placeholder
// button, the template editor, and the format, collection and tags. It is shown full screen in a
// navigation stack of its own and ends by dismissing itself: after a successful save (then
// saveDidTap) or when the user leaves without saving (then cancelDidTap). With unsaved changes,
// every way out (cancel, Escape, closing the window) asks first.
class AddSnippetViewController : public platform::ViewController, public AddSnippetViewProtocol
{
    Q_OBJECT
public:
    // Why the screen was opened.
    class Mode
    {
    public:
        enum class Kind { newFromShare, deeplink, edit, newSnippet, newFromClipboard };

        static Mode newFromShare(const QString &content) { return {Kind::newFromShare, content}; }
        // A new snippet prefilled from another (a public link): stored under a new id.
        static Mode deeplink(const SnippetEntity &snippet) { return {Kind::deeplink, snippet}; }
        static Mode edit(const SnippetEntity &snippet) { return {Kind::edit, snippet}; }
        static Mode newSnippet() { return {Kind::newSnippet, QString()}; }
        static Mode newFromClipboard() { return {Kind::newFromClipboard, QString()}; }

        Kind kind() const { return m_kind; }
        const QString &content() const { return m_content; }
        const std::optional<SnippetEntity> &snippet() const { return m_snippet; }

    private:
        Mode(Kind kind, QString content)
            : m_kind(kind)
            , m_content(std::move(content))
        { }
        Mode(Kind kind, SnippetEntity snippet)
            : m_kind(kind)
            , m_snippet(std::move(snippet))
        { }

        Kind m_kind;
        QString m_content;
        std::optional<SnippetEntity> m_snippet;
    };

    // One form row. Rows are known by the localization key of their title, never by its
    // translation: two keys may translate alike.
    struct RowType
    {
        enum class Kind { textField, textView, button, separator };
        Kind kind = Kind::separator;
        QString id;
        std::optional<QString> value;
        // The template row's editor language.
        QString language;

        bool operator==(const RowType &) const = default;
    };

    // The keys of the rows.
    static inline const QString nameKey = QStringLiteral("addSnippet.name");
    static inline const QString descriptionKey = QStringLiteral("addSnippet.description");
    static inline const QString keywordKey = QStringLiteral("addSnippet.keyword");
    static inline const QString placeholderKey = QStringLiteral("addPlaceholder.title");
    static inline const QString aiInsertPlaceholdersKey
        = QStringLiteral("addSnippet.aiButtonInsertPlaceholders");
    static inline const QString aiInsertContentKey
        = QStringLiteral("addSnippet.aiButtonInsertContent");
    static inline const QString aiGenerateTemplateKey
        = QStringLiteral("addSnippet.aiButtonGenerateTemplate");
    static inline const QString aiRevertChangesKey
        = QStringLiteral("addSnippet.aiButtonRevertChanges");
    static inline const QString aiKeepChangesKey = QStringLiteral("addSnippet.aiButtonKeepChanges");
    static inline const QString templateKey = QStringLiteral("addSnippet.template");
    static inline const QString typeKey = QStringLiteral("addSnippet.type");
    static inline const QString collectionKey = QStringLiteral("addSnippet.collection");
    static inline const QString tagsKey = QStringLiteral("tags.title");

    // The app-group settings of the screen.
    static inline const QString lastSelectedTypeKey = QStringLiteral("lastSelectedTypeKey");
    static inline const QString recentSyntaxesKey = QStringLiteral("recentSyntaxes");
    static constexpr int recentSyntaxesLimit = 5;

    struct Services
    {
        SnippetsRepositoryProtocol &snippetsRepository;
        // The app-group suite: the last and recent formats, the editor's font size and its AI
        // switch.
        SharedSettingsRepositoryProtocol &userDefaults;
        SharePermissionsProtocol &cloudKitShareService;
        AlertServiceProtocol &alertService;
        // Where "new from clipboard" reads its text.
        platform::Pasteboard &pasteboard;
        // Sends an analytics event; none (the share entry): nothing is sent.
        std::function<void(AnalyticsEvent, const std::optional<QVariantMap> &)> logEvent;
        // Whether a model for template generation is set up; with the editor's AI switch it
        // decides whether the AI rows exist.
        bool isAITemplateModelConfigured = false;
        // Runs the AI rows, the progress overlay and the keep/revert bar; none: there are no AI
        // rows.
        std::shared_ptr<AddSnippetAIViewModel> aiViewModel;
        // The tags manager in selection mode (TagsManagerView::makePicker), made for the initial
        // tags and the completion that gets the chosen ones; none: the tags row opens nothing.
        std::function<platform::ViewController *(
            const QStringList &initialTags, std::function<void(const QStringList &)> completion)>
            makeTagPicker;
    };

    explicit AddSnippetViewController(Services services, QWidget *parent = nullptr);
    ~AddSnippetViewController() override;

    std::function<void()> cancelDidTap;
    std::function<void()> saveDidTap;

    // Called by the presenter after creating the screen and before showing it.
    void configure(const Mode &mode, const std::optional<QString> &collection = std::nullopt);
    const Mode &mode() const { return m_mode; }

    bool hasChanges() const { return m_hasChanges; }
    const QStringList &selectedTags() const { return m_selectedTags; }
    // The rows, built on first use.
    const std::vector<RowType> &rows();
    // The cell of a row, by key; none before the cells are made.
    ValueTableViewCell *cell(const QString &key) const;
    TextViewTableViewCell *templateCell() const;
    QWidget *rowWidget(const QString &key) const;

    // The editor's AI switch, a configured template model and the AI actions; read when the rows
    // are built.
    bool isAIEnabled() const;
    // Empty, "(n)" for more than two tags, else the tags joined by ", ".
    static QString tagsSummary(const QStringList &tags);
    QString tagsSummary() const { return tagsSummary(m_selectedTags); }
    // The format of new snippets: the stored last format's raw value, "plaintext" without one.
    QString selectedSyntax() const override;
    std::optional<QString> templateText() const override;
    void insertTemplateText(const QString &text) override;
    void replaceTemplateText(const QString &text) override;
    platform::ViewController *viewController() override { return this; }

    // The AI side: the model, the overlay while a request runs, the bar that offers keep and
    // revert.
    const std::shared_ptr<AddSnippetAIViewModel> &aiViewModel() const
    {
        return m_services.aiViewModel;
    }
    void bindAIViewModel();
    void showAIChangesBar();
    QWidget *aiChangesBar() const { return m_aiChangesBar; }
    ModalProgressController *aiProgressController() const { return m_aiProgress; }
    void keepAIChanges();
    // The overlay's cancel: ends the running request and closes the overlay.
    void cancelAIProgress();

    // Leaving.
    void cancelDidTapAction();
    void saveDidTapAction() { saveAndClose(); }
    void showDiscardConfirmation();

    // Saving: validate() and save() each show one alert when they answer false.
    bool validate();
    bool save();
    void saveAndClose();
    SnippetEntity makeSnippet(const QString &id, const std::optional<SnippetEntity> &existing,
                              const QDateTime &now = QDateTime::currentDateTimeUtc()) const;

    // The pickers.
    void showFormatPicker();
    void formatSelected(const QString &displayName);
    void recordRecentSyntax(const QString &rawValue);
    void showCollectionPicker();
    void collectionSelected(const QString &title);
    void showTagPicker();
    void tagsSelected(const QStringList &tags);
    void showPlaceholderPicker();
    void placeholderKindSelected(const QString &label,
                                 platform::NavigationController *navigationController);
    void dismissPlaceholderController();
    platform::NavigationController *placeholderNavigationController() const
    {
        return m_placeholderNavigationController;
    }

    // The lists the pickers show.
    static QList<platform::SelectionListViewController::Item> formatItems();
    // Seeds "recentSyntaxes" when it is missing or empty, then reads it.
    QList<platform::SelectionListViewController::Item> recentFormatItems();
    QStringList collectionNames() const;
    static QList<platform::SelectionListViewController::Item> placeholderItems();

    // Ascending by Unicode code point (capitals first).
    static bool codePointLess(const QString &left, const QString &right);

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<RowType> candidateRows(const std::optional<SnippetEntity> &snippet,
                                       bool keepCollection) const;
    std::optional<QString> preparedTemplateText(const QString &text) const;
    void reloadData();
    QWidget *makeCell(const RowType &row);
    void rowTapped(const QString &key);
    void textFieldReturned(const QString &key);
    void setHasChanges();
    void leave();
    void logEvent(AnalyticsEvent event, const std::optional<QVariantMap> &parameters = {});
    void showOkAlert(const QString &titleKey, const QString &messageKey);
    void showSaveError(std::exception_ptr error, bool log);
    QString readValue(const QString &key, bool trimmed) const;
    void insertPlaceholderToken(const QString &token);
    void showConfigurationForm(const PlaceholderPrototype &prototype, const QString &title,
                               platform::NavigationController *navigationController);
    QCoro::Task<void> askToDiscard();
    void aiProgressChanged(bool running);
    void closeAIProgress();
    void cancelAIRequest();
    void placeAIChangesBar();

    Services m_services;
    Mode m_mode = Mode::newSnippet();
    bool m_hasChanges = false;
    QStringList m_selectedTags;
    std::optional<std::vector<RowType>> m_rows;
    std::map<QString, QPointer<QWidget>> m_cells;
    QPointer<platform::NavigationController> m_placeholderNavigationController;
    QScrollArea *m_tableView = nullptr;
    QWidget *m_tableContent = nullptr;
    QVBoxLayout *m_tableLayout = nullptr;
    QPointer<QWidget> m_watchedWindow;
    bool m_leaving = false;
    bool m_closeWindowAfterLeaving = false;
    bool m_askingToDiscard = false;
    std::vector<platform::Cancellable> m_cancellable;
    QPointer<QWidget> m_aiChangesBar;
    QPointer<ModalProgressController> m_aiProgress;
};

} // namespace quillary
