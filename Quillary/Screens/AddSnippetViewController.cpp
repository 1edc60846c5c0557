/*
 * Runs the form that creates or edits a snippet. configure turns a mode into row descriptions,
 * reloadData makes one cell per row and keeps it by key, and from then on the cells hold the
 * entered values, which saving reads back. Pickers are opened from the rows and hand their choice
 * to a method that updates the cell and, where needed, the stored preferences. Edits set
 * m_hasChanges, which makes cancelling ask first; m_leaving marks that the screen is already on
 * its way out. The AI model is bound when the view loads and drives a progress overlay and a bar
 * for keeping or reverting its changes.
 */
#include "Quillary/Screens/AddSnippetViewController.h"

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/EditorViews/ExpandableCodeTextView.h"
#include "Quillary/EditorViews/PlaceholderConfigurationFormView.h"
#include "Quillary/EditorViews/PlaceholderConfigurationFormViewModel.h"
#include "Quillary/EditorViews/PlaceholderInsertion.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/CollectionExtensions.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/ModalProgress.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Placeholders/ConditionalEngine.h"
#include "Quillary/Placeholders/PlaceholderType.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Screens/ButtonTableViewCell.h"
#include "Quillary/Screens/SeparatorTableViewCell.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/TextFieldTableViewCell.h"
#include "Quillary/Screens/TextViewTableViewCell.h"
#include "Quillary/Store/SharePermissionsProtocol.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryError.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Dialogs.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

QString localized(const QString &key)
{
    return StringsBundle::localizedString(key, {});
}

// Rethrowing is the way to get at the exception behind the pointer. The pointer must not be null,
// as rethrowing a null one is undefined; the callers here pass a freshly made or currently handled
// exception.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return QString::fromUtf8(caught.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The asset is created on the first call, not during static initialization. Callers ask it for
// color() again at each scheme change instead of keeping the colour.
const ColorAsset &formBackground()
{
    static const ColorAsset color(QStringLiteral("FormBackground"));
    return color;
}

QString trimmedText(const QString &text)
{
    // White space and line breaks at both ends, as the form reads every field.
    return text.trimmed();
}

// Turns a blank field into an absent value, so the record distinguishes "nothing entered" from
// text.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Shown in the format row while no format has been stored. makeSnippet later looks the row's text
// up as a display name, so this is a value that gets read back and not just a label.
const QString plainTextDisplayName = QStringLiteral("Plain Text");

} // namespace

// An emoji such as U+1F600 starts with the code unit D83D, which is below FB01, yet as a code
// point it is above U+FB01; here it sorts after. The order knows no locale or case rules, so "Z"
// comes before "a".
bool AddSnippetViewController::codePointLess(const QString &left, const QString &right)
{
    // UTF-16 code units order characters outside the basic plane before U+E000..U+FFFF; code
    // points do not.
    const QList<uint> a = left.toUcs4();
    const QList<uint> b = right.toUcs4();
    // When one text is the beginning of the other the shorter sorts first, and equal texts give
    // false, as std::sort requires of its comparison.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

AddSnippetViewController::AddSnippetViewController(Services services, QWidget *parent)
    : platform::ViewController(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("addSnippet"));
}

AddSnippetViewController::~AddSnippetViewController()
{
    // The model may have been given another view in the meantime, so the link is cut only while it
    // still points to this screen.
    if (m_services.aiViewModel && m_services.aiViewModel->view() == this) {
        m_services.aiViewModel->setView(nullptr);
    }
    if (m_watchedWindow) {
        m_watchedWindow->removeEventFilter(this);
    }
}

// The preference must be exactly "YES", a model must be configured and the view model must be
// present. candidateRows asks this when it builds the rows, so a later change of the preference
// shows up once the rows are built again.
bool AddSnippetViewController::isAIEnabled() const
{
    // Rows without their actions would be buttons that do nothing.
    return m_services.userDefaults.string(QStringLiteral("editor-ai-features"))
        == QStringLiteral("YES")
        && m_services.isAITemplateModelConfigured && m_services.aiViewModel;
}

// Keeps the row short: no tags give an empty text, "a" and "b" give "a, b", and three tags give
// "(3)".
QString AddSnippetViewController::tagsSummary(const QStringList &tags)
{
    if (tags.isEmpty()) {
        return QString();
    }
    if (tags.size() > 2) {
        return QStringLiteral("(%1)").arg(tags.size());
    }
    return tags.join(QStringLiteral(", "));
}

// The preference holds a display name, while the editor needs the raw name, so the value is
// translated here. A preference that is missing or matches no format gives "plaintext".
QString AddSnippetViewController::selectedSyntax() const
{
    const std::optional<QString> stored = m_services.userDefaults.string(lastSelectedTypeKey);
    if (!stored) {
        return QStringLiteral("plaintext");
    }
    const std::optional<HighlighterSyntax> syntax = highlighterSyntax::fromDisplayName(*stored);
    return syntax ? highlighterSyntax::toRaw(*syntax) : QStringLiteral("plaintext");
}

// Describes the whole form from top to bottom without creating a widget. Without a snippet the
// values are absent and the format comes from the last one chosen. The ids become the keys of
// m_cells and select the look and the tap action, so a new row also needs an entry in makeCell's
// table and, if it is a button, a branch in rowTapped.
std::vector<AddSnippetViewController::RowType>
AddSnippetViewController::candidateRows(const std::optional<SnippetEntity> &snippet,
                                        bool keepCollection) const
{
    using Kind = RowType::Kind;
    const bool ai = isAIEnabled();
    std::vector<RowType> rows;
    const auto add = [&rows](Kind kind, const QString &id, std::optional<QString> value = {},
                             const QString &language = QString()) {
        rows.push_back({kind, id, std::move(value), language});
    };
    // Reads a member of the snippet when there is one and otherwise gives no value, which lets the
    // same calls serve an empty and a filled form.
    const auto field = [&snippet](auto member) -> std::optional<QString> {
        if (!snippet) {
            return std::nullopt;
        }
        return member(*snippet);
    };
    add(Kind::separator, QString());
    add(Kind::textField, nameKey, field([](const SnippetEntity &s) { return s.name; }));
    add(Kind::textField, descriptionKey,
        field([](const SnippetEntity &s) { return s.snippetDescription; }));
    add(Kind::textField, keywordKey, field([](const SnippetEntity &s) { return s.keyword; }));
    add(Kind::separator, QString());
    add(Kind::button, placeholderKey);
    if (ai) {
        add(Kind::separator, QString());
        add(Kind::button, aiInsertPlaceholdersKey);
        add(Kind::button, aiInsertContentKey);
        add(Kind::button, aiGenerateTemplateKey);
    }
    add(Kind::separator, QString());
    if (snippet) {
        add(Kind::textView, templateKey, snippet->templateText(),
            highlighterSyntax::toRaw(snippet->syntax));
    } else {
        add(Kind::textView, templateKey, std::nullopt, selectedSyntax());
    }
    add(Kind::separator, QString());
    if (snippet) {
        add(Kind::button, typeKey, highlighterSyntax::displayName(snippet->syntax));
    } else {
        add(Kind::button, typeKey,
            m_services.userDefaults.string(lastSelectedTypeKey).value_or(plainTextDisplayName));
    }
    // A snippet opened by deeplink is passed with keepCollection false, so its collection is
    // dropped and the row starts empty.
    add(Kind::button, collectionKey,
        snippet && keepCollection ? snippet->collection : std::nullopt);
    add(Kind::button, tagsKey,
        snippet ? std::optional<QString>(tagsSummary()) : std::optional<QString>());
    return rows;
}

// The rows are built on first use as an empty form and then kept. configure overwrites the same
// storage, so a reference to a single row must not be held across a call to it.
const std::vector<AddSnippetViewController::RowType> &AddSnippetViewController::rows()
{
    if (!m_rows) {
        m_rows = candidateRows(std::nullopt, true);
    }
    return *m_rows;
}

// Text from the pasteboard or a share is trimmed. If the last chosen format is rich text, it is
// also put into the encoded form, because the template row then holds encoded rich text and not
// bare characters.
std::optional<QString> AddSnippetViewController::preparedTemplateText(const QString &text) const
{
    const QString trimmed = trimmedText(text);
    if (selectedSyntax() != QStringLiteral("richText")) {
        return trimmed;
    }
    return encodeRichText(platform::AttributedString(trimmed));
}

// Can run before or after the view is loaded. It settles mode, title and row values first, then
// throws away the cells made for the previous values, and lays the form out again only if there is
// a view to fill.
void AddSnippetViewController::configure(const Mode &mode, const std::optional<QString> &collection)
{
    m_mode = mode;
    setTitle(localized(mode.kind() == Mode::Kind::edit ? QStringLiteral("addSnippet.editTitle")
                                                       : QStringLiteral("addSnippet.addTitle")));
    // Makes sure m_rows exists, since the lambda below searches it directly. The search result is
    // used without a check: candidateRows adds the collection and template rows in every case, and
    // those are the keys asked for.
    rows();
    const auto rowOf = [this](const QString &key) -> RowType & {
        return *std::find_if(m_rows->begin(), m_rows->end(),
                             [&key](const RowType &row) { return row.id == key; });
    };
    switch (mode.kind()) {
    case Mode::Kind::newSnippet:
        rowOf(collectionKey) = {RowType::Kind::button, collectionKey, collection, QString()};
        break;
    case Mode::Kind::newFromClipboard:
    case Mode::Kind::newFromShare: {
        // A share brings its text in the mode; for the clipboard the pasteboard is read now, and
        // one without text gives an empty template.
        const QString source = mode.kind() == Mode::Kind::newFromShare
            ? mode.content()
            : m_services.pasteboard.string().value_or(QString());
        rowOf(templateKey) = {RowType::Kind::textView, templateKey, preparedTemplateText(source),
                              selectedSyntax()};
        break;
    }
    case Mode::Kind::edit:
    case Mode::Kind::deeplink:
        // The tags are set before the rows are built, because the tag row's text comes from
        // tagsSummary() and not from the snippet passed to candidateRows.
        m_selectedTags = mode.snippet()->tags.value_or(QStringList());
        m_rows = candidateRows(mode.snippet(), mode.kind() == Mode::Kind::edit);
        break;
    }
    // A kept cell would go on showing its old value, as reloadData reuses whatever is in m_cells.
    // The cells are hidden at once because deleteLater removes them only when control returns to
    // the event loop.
    for (auto &[key, cell] : m_cells) {
        if (cell) {
            cell->hide();
            cell->deleteLater();
        }
    }
    m_cells.clear();
    // Before loading there is no table yet; viewDidLoad calls reloadData itself at its end.
    if (isViewLoaded()) {
        reloadData();
    }
}

// Null when the row does not exist, its widget is gone, or the widget carries no value. Callers
// test for it, so a form without some row still works.
ValueTableViewCell *AddSnippetViewController::cell(const QString &key) const
{
    const auto found = m_cells.find(key);
    if (found == m_cells.end() || !found->second) {
        return nullptr;
    }
    return dynamic_cast<ValueTableViewCell *>(found->second.data());
}

QWidget *AddSnippetViewController::rowWidget(const QString &key) const
{
    const auto found = m_cells.find(key);
    return found == m_cells.end() ? nullptr : found->second.data();
}

TextViewTableViewCell *AddSnippetViewController::templateCell() const
{
    return qobject_cast<TextViewTableViewCell *>(rowWidget(templateKey));
}

// Blank text counts as no template, but otherwise the value is returned as it stands, with its
// outer white space.
std::optional<QString> AddSnippetViewController::templateText() const
{
    TextViewTableViewCell *cell = templateCell();
    if (!cell) {
        return std::nullopt;
    }
    const std::optional<QString> value = cell->value();
    if (!value || trimmedText(*value).isEmpty()) {
        return std::nullopt;
    }
    return value;
}

void AddSnippetViewController::insertTemplateText(const QString &text)
{
    if (TextViewTableViewCell *cell = templateCell()) {
        // The expandable editor takes it into the open copy while it is open.
        cell->textView()->insertPlaceholderText(text);
    }
    setHasChanges();
}

void AddSnippetViewController::replaceTemplateText(const QString &text)
{
    if (TextViewTableViewCell *cell = templateCell()) {
        // The language goes to the cell first, because the next call reads it back from there to
        // load the text in the right format.
        cell->setLanguage(selectedSyntax());
        cell->textView()->setText(text, cell->language());
    }
    setHasChanges();
}

void AddSnippetViewController::setHasChanges()
{
    m_hasChanges = true;
}

void AddSnippetViewController::logEvent(AnalyticsEvent event,
                                        const std::optional<QVariantMap> &parameters)
{
    if (m_services.logEvent) {
        m_services.logEvent(event, parameters);
    }
}

// --- set-up and the table

void AddSnippetViewController::viewDidLoad()
{
    // Binding comes before the table is built, but the rows themselves were fixed by whoever asked
    // for them first, often configure.
    bindAIViewModel();
    navigationItem()->setLeftItems({new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Cancel, [this]() { cancelDidTapAction(); }, this)});
    navigationItem()->setRightItems({new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Done, [this]() { saveDidTapAction(); }, this)});
    navigationItem()->setBackButtonTitle(localized(QStringLiteral("common.back")));

    // A palette stores a finished colour, so it does not follow a switch between light and dark by
    // itself. The same lambda runs once now and again at each scheme change.
    const auto applyBackground = [this]() {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, formBackground().color());
        setPalette(palette);
        setAutoFillBackground(true);
    };
    applyBackground();
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            applyBackground);

    m_tableView = new QScrollArea(this);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setWidgetResizable(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and content stay unpainted so that the background set on the screen shows through
    // between the cells.
    m_tableView->viewport()->setAutoFillBackground(false);
    m_tableContent = new QWidget;
    m_tableContent->setAutoFillBackground(false);
    m_tableLayout = new QVBoxLayout(m_tableContent);
    m_tableLayout->setContentsMargins(0, 0, 0, 12);
    m_tableLayout->setSpacing(0);
    // The content already has its layout at this point, as QScrollArea expects; it also takes
    // ownership of the widget here.
    m_tableView->setWidget(m_tableContent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);

    // Escape is a way out like cancel; the window's close button is watched once the screen is in
    // a window.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Limits Escape to the time when the focus is in this screen or one of its children, so a
    // pushed picker elsewhere in the window does not trigger it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this]() { cancelDidTapAction(); });

    reloadData();
}

void AddSnippetViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // The presented stack is what a swipe or Escape on a sheet would close: every attempt is
    // answered here, asking first when something was changed.
    ViewController *root = levelRoot();
    root->setModalInPresentation(true);
    QPointer<AddSnippetViewController> self(this);
    root->setDismissAttemptHandler([self]() {
        if (self) {
            self->cancelDidTapAction();
        }
    });
    // This runs again each time the screen comes back, for example from a pushed picker. The
    // comparison avoids needless work for the same window, and after a move to another window the
    // filter is taken off the old one.
    if (QWidget *top = window(); top && top != m_watchedWindow) {
        if (m_watchedWindow) {
            m_watchedWindow->removeEventFilter(this);
        }
        m_watchedWindow = top;
        top->installEventFilter(this);
    }
}

// Turns a click on the window's close button into a cancel request. The close is refused and
// remembered in m_closeWindowAfterLeaving; leave then closes the window itself. With m_leaving
// set, or something presented on top, the event goes through the normal path, which is how the
// later close from leave gets past this filter.
bool AddSnippetViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close && !m_leaving
        && !presentedViewController() && isVisible()) {
        event->ignore();
        m_closeWindowAfterLeaving = true;
        cancelDidTapAction();
        return true;
    }
    return platform::ViewController::eventFilter(watched, event);
}

// Empties the layout and fills it again from rows(). Value cells are kept and reused, so text the
// user has typed survives a reload, while separators have no state and are made anew.
void AddSnippetViewController::reloadData()
{
    if (!m_tableLayout) {
        return;
    }
    // takeAt hands the layout item to the caller but leaves its widget alone, hence the separate
    // delete of the item. The loop also removes the stretch added by the previous run.
    while (QLayoutItem *item = m_tableLayout->takeAt(0)) {
        if (QWidget *widget = item->widget();
            widget && qobject_cast<SeparatorTableViewCell *>(widget)) {
            widget->deleteLater();
        }
        delete item;
    }
    for (const RowType &row : rows()) {
        QWidget *widget = nullptr;
        if (row.kind == RowType::Kind::separator) {
            widget = new SeparatorTableViewCell(m_tableContent);
        } else {
            widget = rowWidget(row.id);
            if (!widget) {
                widget = makeCell(row);
                // Remembering the cell under its id is what lets cell, rowWidget and templateCell
                // find it later; it also makes the next reload reuse it.
                m_cells[row.id] = widget;
            }
        }
        m_tableLayout->addWidget(widget);
        widget->show();
    }
    // The stretch takes up the spare height, so a short form stays at the top and its cells are
    // not pulled apart.
    m_tableLayout->addStretch(1);
}

// Creates the widget for one row, loads its value and connects its actions. Values are loaded in a
// way that does not count as an edit, so a freshly opened form can be cancelled without a
// question.
QWidget *AddSnippetViewController::makeCell(const RowType &row)
{
    using Corners = RoundedCell::Corners;
    struct Look
    {
        Corners corners;
        bool separator;
    };
    // Neighbouring rows look like one card: the first has rounded corners at the top, the last at
    // the bottom, those between have none, and each but the last draws a separator. A row that
    // stands alone has all corners rounded.
    static const std::map<QString, Look> looks {
        {nameKey, {Corners::top, true}},
        {descriptionKey, {Corners::none, true}},
        {keywordKey, {Corners::bottom, false}},
        {placeholderKey, {Corners::all, false}},
        {aiInsertPlaceholdersKey, {Corners::top, true}},
        {aiInsertContentKey, {Corners::none, true}},
        {aiGenerateTemplateKey, {Corners::bottom, false}},
        {templateKey, {Corners::all, false}},
        {typeKey, {Corners::top, true}},
        {collectionKey, {Corners::none, true}},
        {tagsKey, {Corners::bottom, false}},
    };
    RoundedCell *cell = nullptr;
    QPointer<AddSnippetViewController> self(this);
    switch (row.kind) {
    case RowType::Kind::separator:
        return new SeparatorTableViewCell(m_tableContent);
    case RowType::Kind::textField: {
        auto *field = new TextFieldTableViewCell(m_tableContent);
        field->textField()->setPlaceholderText(localized(row.id));
        field->textField()->setText(row.value.value_or(QString()));
        // textEdited is emitted for typing but not for setText, so neither the value loaded above
        // nor a later one set by code marks the form as changed.
        connect(field->textField(), &QLineEdit::textEdited, this, [this]() { setHasChanges(); });
        // The key is captured by value because the row it comes from is replaced when configure
        // builds new rows.
        connect(field->textField(), &QLineEdit::returnPressed, this,
                [this, key = row.id]() { textFieldReturned(key); });
        cell = field;
        break;
    }
    case RowType::Kind::button: {
        auto *button = new ButtonTableViewCell(m_tableContent);
        button->titleLabel()->setText(localized(row.id));
        button->setValue(row.value.value_or(QString()));
        connect(button, &ButtonTableViewCell::clicked, this,
                [this, key = row.id]() { rowTapped(key); });
        cell = button;
        break;
    }
    case RowType::Kind::textView: {
        auto *editor = new TextViewTableViewCell(m_services.userDefaults, m_tableContent);
        editor->titleLabel()->setText(localized(row.id));
        editor->setLanguage(row.language);
        // Text and language go in together when there is a value. An empty editor gets the
        // language alone, and its accessory toolbar is set up for that language explicitly.
        if (row.value) {
            editor->textView()->setText(*row.value, row.language);
        } else {
            editor->textView()->setLanguage(row.language);
            editor->textView()->configureAccessoryToolbar();
        }
        // The callbacks hold guarded pointers, which turn null when the screen or the cell is
        // deleted; configure discards cells while the screen lives on.
        QPointer<TextViewTableViewCell> weakCell(editor);
        editor->setExpandDidTap([self, weakCell]() {
            if (!self || !weakCell) {
                return;
            }
            weakCell->textView()->expand(self);
            // Typing in the open copy is an edit of the template too.
            if (CodeTextView *copy = weakCell->textView()->expandedTextView()) {
                connect(copy->textView(), &QTextEdit::textChanged, self,
                        [self]() { self->setHasChanges(); });
            }
        });
        editor->setOnInsertPlaceholder([self]() {
            if (self) {
                self->showPlaceholderPicker();
            }
        });
        // Connected after the text is loaded: only the user's edits count.
        connect(editor->textView()->textView(), &QTextEdit::textChanged, this,
                [this]() { setHasChanges(); });
        cell = editor;
        break;
    }
    }
    // The object name repeats the row id, so the widget can be told apart by the same key as its
    // entry in m_cells.
    cell->setObjectName(row.id);
    // An id missing from the table gets the look of a row standing alone, with no separator.
    const Look look = looks.count(row.id) ? looks.at(row.id) : Look {Corners::all, false};
    cell->setMaskedCorners(look.corners);
    if (look.separator) {
        cell->addSeparator();
    }
    return cell;
}

// Return walks through the form in its visible order: name, description, keyword, then the
// template editor. A next row that is missing leaves the focus where it is.
void AddSnippetViewController::textFieldReturned(const QString &key)
{
    if (key == nameKey || key == descriptionKey) {
        auto *next = qobject_cast<TextFieldTableViewCell *>(
            rowWidget(key == nameKey ? descriptionKey : keywordKey));
        if (next) {
            next->textField()->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    if (key == keywordKey) {
        if (TextViewTableViewCell *cell = templateCell()) {
            cell->textView()->becomeFirstResponder();
        }
    }
}

// Sends a tapped row to its picker or to the AI model. The model is tested again here, since the
// rows were built at an earlier time than the tap.
void AddSnippetViewController::rowTapped(const QString &key)
{
    if (key == typeKey) {
        showFormatPicker();
    } else if (key == collectionKey) {
        showCollectionPicker();
    } else if (key == placeholderKey) {
        showPlaceholderPicker();
    } else if (key == tagsKey) {
        showTagPicker();
    } else if (key == aiInsertPlaceholdersKey || key == aiInsertContentKey
               || key == aiGenerateTemplateKey) {
        const auto &model = m_services.aiViewModel;
        if (!model) {
            return;
        }
        if (key == aiInsertPlaceholdersKey) {
            model->insertPlaceholders();
        } else if (key == aiInsertContentKey) {
            model->generateContent(false);
        } else {
            model->generateTemplate();
        }
    }
}

// --- leaving

void AddSnippetViewController::cancelDidTapAction()
{
    // The Cancel button, Escape, an attempt to dismiss the sheet and the window's close button all
    // come through here. Once leaving has begun, further requests do nothing, so the callbacks do
    // not run twice.
    if (m_leaving) {
        return;
    }
    if (m_hasChanges) {
        showDiscardConfirmation();
        return;
    }
    leave();
}

void AddSnippetViewController::showDiscardConfirmation()
{
    // A second Escape or close click while the question is open must not stack another one on top.
    if (m_askingToDiscard) {
        return;
    }
    askToDiscard();
}

// Asks whether the changes may be dropped. It starts running as soon as it is called, so
// m_askingToDiscard is set before showDiscardConfirmation returns, and it carries on after the
// caller has let go of the task.
QCoro::Task<void> AddSnippetViewController::askToDiscard()
{
    m_askingToDiscard = true;
    if (QWidget *focused = focusWidget()) {
        focused->clearFocus();
    }
    // The screen can be deleted while the question is open. After the wait, members are therefore
    // reached through this pointer, and nothing is touched if it has become null.
    QPointer<AddSnippetViewController> self(this);
    const QString discard = localized(QStringLiteral("addSnippet.discardWarning.discardButton"));
    QList<platform::Dialogs::Button> buttons;
    buttons.append({discard, platform::AlertController::ActionStyle::Destructive});
    buttons.append({localized(QStringLiteral("addSnippet.discardWarning.continueButton")),
                    platform::AlertController::ActionStyle::Cancel});
    const QString message = localized(QStringLiteral("addSnippet.discardWarning.message"));
    const QString answer
        = co_await platform::Dialogs::actionSheet(this, QString(), message, buttons);
    if (!self) {
        co_return;
    }
    self->m_askingToDiscard = false;
    // The answer is the title of the chosen button. Everything except the discard title, whatever
    // closed the question, keeps the form open.
    if (answer == discard) {
        self->leave();
    } else {
        // The user stayed, so an earlier click on the window's close button is forgotten.
        // Otherwise a later plain cancel would close the whole window as well.
        self->m_closeWindowAfterLeaving = false;
    }
}

// Leaves without saving. The flag goes up first so that close events and repeated cancels caused
// by the steps below are not taken as new requests.
void AddSnippetViewController::leave()
{
    m_leaving = true;
    // The callbacks may end the process or delete the presenter; keep what is needed.
    const auto cancelled = cancelDidTap;
    QPointer<QWidget> window = m_closeWindowAfterLeaving ? m_watchedWindow : nullptr;
    // Stops a running request before the screen goes, as its result would have no form to go to.
    cancelAIRequest();
    dismiss(true);
    if (cancelled) {
        cancelled();
    }
    if (window) {
        // The close waits for the next turn of the event loop, after the dismissal and the
        // callback have returned. With the window as the timer's context the call is dropped if
        // the window is deleted first.
        QTimer::singleShot(0, window, [window]() { window->close(); });
    }
}

// --- validation and saving

QString AddSnippetViewController::readValue(const QString &key, bool trimmed) const
{
    // A row that is missing and a row without a value both read as an empty text. Where that
    // difference matters, as for the template in validate, the cell is asked directly.
    ValueTableViewCell *found = cell(key);
    if (!found) {
        return QString();
    }
    const QString value = found->value().value_or(QString());
    return trimmed ? trimmedText(value) : value;
}

void AddSnippetViewController::showOkAlert(const QString &titleKey, const QString &messageKey)
{
    showAlert(*this, localized(titleKey), localized(messageKey));
}

// Checks the form in a fixed order and stops at the first failure, which shows its own message:
// unreadable template, reference to itself, faulty conditions, then missing name, format or
// template. Nothing is written here, and false leaves the form open.
bool AddSnippetViewController::validate()
{
    std::optional<QString> templateValue;
    if (TextViewTableViewCell *cell = templateCell()) {
        templateValue = cell->value();
        if (!templateValue) {
            // Rich text that cannot be written in its stored form: saving "" would lose it.
            showSaveError(std::make_exception_ptr(GenericError::failed(
                              QStringLiteral("The template could not be read from the editor."))),
                          false);
            return false;
        }
    }
    const bool hasTemplate = templateValue && !templateValue->isEmpty();
    const bool hasName = !readValue(nameKey, true).isEmpty();
    const bool hasFormat = !readValue(typeKey, true).isEmpty();

    // Just an edited snippet is tested, as a new one gets its id at saving and no text can refer
    // to it yet. With the id AB1, "{@snippet|AB1@}" and "{@SNIPPET|AB1|x@}" match, while
    // "{@snippet|AB12@}" does not. Letter case is ignored for the word but not for the id.
    if (m_mode.kind() == Mode::Kind::edit && hasTemplate) {
        // A reference to the snippet itself, with or without further parameters, would expand
        // without end.
        const QRegularExpression selfReference(
            QStringLiteral("\\{@(?i:snippet)\\|%1(?:@\\}|\\|)")
                .arg(QRegularExpression::escape(m_mode.snippet()->id)));
        if (selfReference.match(*templateValue).hasMatch()) {
            showOkAlert(QStringLiteral("addSnippet.selfReferenceError.title"),
                        QStringLiteral("addSnippet.selfReferenceError.message"));
            return false;
        }
    }
    // This comes before the test for missing data, so a condition error is reported even if the
    // name is empty too. An absent template is checked as an empty text.
    if (const auto error = ConditionalEngine::validate(templateValue.value_or(QString()))) {
        logEvent(AnalyticsEvent::invalidConditionOnSave);
        showAlert(*this, localized(QStringLiteral("addSnippet.conditionError.title")),
                  error->message());
        return false;
    }
    if (hasName && hasFormat && hasTemplate) {
        return true;
    }
    showOkAlert(QStringLiteral("addSnippet.missingDataWarning.title"),
                QStringLiteral("addSnippet.missingDataWarning.message"));
    return false;
}

// Builds the complete record from the cells. What the form does not show, such as the use counter,
// the last use and the version, is taken over from the existing record; without one those members
// keep their defaults.
SnippetEntity AddSnippetViewController::makeSnippet(const QString &id,
                                                    const std::optional<SnippetEntity> &existing,
                                                    const QDateTime &now) const
{
    SnippetEntity snippet;
    snippet.id = id;
    // The dash stands in when the form has no name row at all; a row left empty is turned away
    // earlier by validate.
    snippet.name = cell(nameKey) ? readValue(nameKey, true) : QStringLiteral("-");
    // Derived from the name, so the two must be set together.
    snippet.lowercasedName = snippet.name.toLower();
    snippet.snippetDescription = nonEmpty(readValue(descriptionKey, true));
    snippet.keyword = nonEmpty(readValue(keywordKey, true));
    // The template is read untrimmed, unlike the other texts: its indentation and final line
    // breaks are part of what the snippet inserts.
    const QString templateValue = readValue(templateKey, false);
    snippet.storedTemplate = templateValue;
    // A display name that matches no format is saved as plain text. The syntax must be known
    // before the next step, which uses it to derive the plain text from the template.
    snippet.syntax = highlighterSyntax::fromDisplayName(readValue(typeKey, false))
                         .value_or(HighlighterSyntax::plaintext);
    snippet.storedTemplatePlainText = SnippetEntity::derivePlainText(templateValue, snippet.syntax);
    snippet.collection = nonEmpty(readValue(collectionKey, true));
    // Without tags the member stays absent instead of becoming an empty list. Sorting a copy gives
    // the record a steady order and leaves the selection alone.
    if (!m_selectedTags.isEmpty()) {
        QStringList tags = m_selectedTags;
        std::sort(tags.begin(), tags.end(), codePointLess);
        snippet.tags = tags;
    }
    // An edit keeps the creation time and moves only the update time; a new record gets the same
    // moment for both.
    snippet.createdAt = existing ? existing->createdAt : now;
    snippet.lastUpdateAt = now;
    if (existing) {
        snippet.lastUsedAt = existing->lastUsedAt;
        snippet.quickAccessMenu = existing->quickAccessMenu;
        snippet.resolveCounter = existing->resolveCounter;
        snippet.version = existing->version;
    }
    return snippet;
}

// Reports a failed save in one place. The log flag is false where the failure comes from reading
// the form, as nothing has reached the database then.
void AddSnippetViewController::showSaveError(std::exception_ptr error, bool log)
{
    if (log) {
        AppLogger::database().error(QStringLiteral("Could not save snippet: ") + describe(error));
    }
    logEvent(AnalyticsEvent::errorPresented);
    const QString message = localized(m_mode.kind() == Mode::Kind::edit
                                          ? QStringLiteral("error.couldNotUpdateSnippet")
                                          : QStringLiteral("error.couldNotAddSnippet"));
    // The exception pointer is copied into the lambda, which keeps the exception alive after the
    // handler that caught it has ended.
    QPointer<AddSnippetViewController> self(this);
    // After a turn of the event loop, as the failed save returns first.
    QTimer::singleShot(0, this, [self, message, error]() {
        if (self) {
            self->m_services.alertService.showErrorAlert(self, message, QString(), error);
        }
    });
}

// Writes the form to the library and tells whether that worked. Edit mode updates the existing
// record; all the other modes, the deeplink included, insert a new one under a new id. Every
// failure is reported here, so the caller just has to keep the form open.
bool AddSnippetViewController::save()
{
    SnippetsRepositoryProtocol &repository = m_services.snippetsRepository;
    try {
        if (m_mode.kind() == Mode::Kind::edit) {
            const QString id = m_mode.snippet()->id;
            // A record deleted elsewhere meanwhile is no permission question, and an update of
            // nothing is no save: both keep the form open with the edit.
            const std::optional<SnippetEntity> stored = repository.snippet(id);
            if (!stored) {
                showSaveError(std::make_exception_ptr(GenericError::failed(
                                  QStringLiteral("The snippet is no longer in the library."))),
                              true);
                return false;
            }
            // The permission is asked for the record as it is stored now, not for the copy the
            // form was opened with.
            if (!m_services.cloudKitShareService.canUpdate(*stored)) {
                showOkAlert(QStringLiteral("collaboration.error.noPermissionToEdit.title"),
                            QStringLiteral("collaboration.error.noPermissionToEdit.message"));
                return false;
            }
            // The fields outside the form come from the record just read. A use counted while the
            // form was open is therefore kept and not reset to its earlier value.
            const SnippetEntity edited = makeSnippet(id, stored);
            repository.update(id, SnippetsRepositoryProtocol::applying(edited));
            // Reading the record once more shows whether the update had something to act on.
            if (!repository.snippet(id)) {
                showSaveError(std::make_exception_ptr(GenericError::failed(
                                  QStringLiteral("The snippet is no longer in the library."))),
                              true);
                return false;
            }
            return true;
        }
        // The id is the usual 36-character UUID text in capital letters, without braces.
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        repository.insert({makeSnippet(id, std::nullopt)}, false);
        return true;
    } catch (const SnippetsRepositoryError &error) {
        // A record from a newer model version gets its own explanation in place of the general
        // save error, and is not logged as a failure.
        if (error.kind() == SnippetsRepositoryError::Kind::unsupportedModelVersion) {
            showOkAlert(QStringLiteral("common.error"),
                        QStringLiteral("collaboration.error.updateFailedDetectedNewerVersion"));
            return false;
        }
        showSaveError(std::current_exception(), true);
        return false;
    } catch (...) {
        // current_exception has to be called here, inside the handler, where the caught exception
        // is still the current one.
        showSaveError(std::current_exception(), true);
        return false;
    }
}

void AddSnippetViewController::saveAndClose()
{
    // The order matters: an invalid form is not saved, and a failed save does not close the form.
    // m_leaving is raised afterwards, because setting it earlier would leave Cancel without effect
    // on a form that stays open.
    if (m_leaving || !validate() || !save()) {
        return;
    }
    m_leaving = true;
    // The callback is copied before dismissing, since it may delete the objects that hold it; it
    // runs last, when the screen has been told to go.
    const auto saved = saveDidTap;
    cancelAIRequest();
    dismiss(true);
    if (saved) {
        saved();
    }
}

// --- the AI actions

void AddSnippetViewController::cancelAIRequest()
{
    if (m_services.aiViewModel) {
        m_services.aiViewModel->cancel();
    }
}

// Connects the screen to the model once. The model publishes two flags: one opens and closes the
// progress overlay, the other shows or removes the bar for keeping or reverting changes.
void AddSnippetViewController::bindAIViewModel()
{
    const auto &model = m_services.aiViewModel;
    // Subscriptions already stored mean that the binding has been done; a second set would handle
    // every change twice.
    if (!model || !m_cancellable.empty()) {
        return;
    }
    model->setView(this);
    QPointer<AddSnippetViewController> self(this);
    m_cancellable.push_back(
        model->isAIProgress.publisher().removeDuplicates().sink([self](const bool &running) {
            if (self) {
                self->aiProgressChanged(running);
            }
        }));
    m_cancellable.push_back(
        model->isRevertButtonHidden.publisher().removeDuplicates().sink([self](const bool &hidden) {
            if (!self) {
                return;
            }
            if (!hidden) {
                self->showAIChangesBar();
            } else if (self->m_aiChangesBar) {
                // Hiding takes effect at once while the deletion waits for the event loop.
                // Clearing the pointer lets showAIChangesBar build a new bar straight away.
                self->m_aiChangesBar->hide();
                self->m_aiChangesBar->deleteLater();
                self->m_aiChangesBar = nullptr;
            }
        }));
}

void AddSnippetViewController::aiProgressChanged(bool running)
{
    if (!running) {
        closeAIProgress();
        return;
    }
    // One overlay is enough: if it is already there, another start signal is ignored.
    if (m_aiProgress) {
        return;
    }
    QPointer<AddSnippetViewController> self(this);
    m_aiProgress = makeModalProgressController(
        this, localized(QStringLiteral("common.ai.preparingContent")),
        ModalProgressViewSize::regular, [self](ModalProgressController *) {
            // Reached when the user cancels from the overlay, which must stop the request as well
            // as close the overlay.
            if (self) {
                self->cancelAIProgress();
            }
        });
}

void AddSnippetViewController::closeAIProgress()
{
    ModalProgressController *const overlay = m_aiProgress;
    // The pointer is cleared before the overlay is removed, so a call that comes back in during
    // the removal finds nothing to close.
    m_aiProgress = nullptr;
    // An overlay that is no longer presented has nothing to be removed from.
    if (overlay && overlay->presentingViewController()) {
        removeModalProgress(overlay);
    }
}

void AddSnippetViewController::cancelAIProgress()
{
    // Cancelling may already end the progress through the published flag and close the overlay.
    // The call below then finds a null pointer and does nothing.
    cancelAIRequest();
    closeAIProgress();
}

void AddSnippetViewController::keepAIChanges()
{
    if (m_services.aiViewModel) {
        m_services.aiViewModel->keepChanges();
    }
}

// Builds the bar as a direct child of the screen, outside its layout, so that it lies over the
// form without moving the rows. One bar exists at a time.
void AddSnippetViewController::showAIChangesBar()
{
    if (m_aiChangesBar) {
        return;
    }
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("aiChangesBar"));
    bar->setAutoFillBackground(true);
    const auto applyBackground = [bar]() {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, formBackground().color());
        bar->setPalette(palette);
    };
    applyBackground();
    // The bar is the context of this connection, so it ends when the bar is deleted and the lambda
    // does not touch a bar that is gone.
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, bar,
            applyBackground);

    QPointer<AddSnippetViewController> self(this);
    auto *revert = new QPushButton(localized(aiRevertChangesKey), bar);
    revert->setObjectName(QStringLiteral("aiRevertChanges"));
    revert->setFlat(true);
    connect(revert, &QPushButton::clicked, this, [self]() {
        if (self && self->m_services.aiViewModel) {
            self->m_services.aiViewModel->revertChanges();
        }
    });
    auto *keep = new QPushButton(localized(aiKeepChangesKey), bar);
    keep->setObjectName(QStringLiteral("aiKeepChanges"));
    keep->setFlat(true);
    connect(keep, &QPushButton::clicked, this, [self]() {
        if (self) {
            self->keepAIChanges();
        }
    });
    for (QPushButton *button : {keep, revert}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, palette.color(QPalette::Highlight));
        button->setPalette(palette);
        button->setCursor(Qt::PointingHandCursor);
    }

    // Keep sits on the leading side of revert; both 24 points below the top and 8 above the
    // bottom, revert 16 points inside the trailing edge.
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 24, 16, 8);
    layout->setSpacing(16);
    // The stretch in front pushes both buttons to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(keep);
    layout->addWidget(revert);
    m_aiChangesBar = bar;
    // No layout gives the bar its size; this call does so now and resizeEvent repeats it. Raising
    // it afterwards keeps it above the scroll area.
    placeAIChangesBar();
    bar->show();
    bar->raise();
}

void AddSnippetViewController::resizeEvent(QResizeEvent *event)
{
    platform::ViewController::resizeEvent(event);
    placeAIChangesBar();
}

void AddSnippetViewController::placeAIChangesBar()
{
    if (!m_aiChangesBar) {
        return;
    }
    // Across the top of the screen, over the form.
    const QRect safe = rect();
    // The bar takes the full width and the height its content asks for. With buttons 30 points
    // high that is 24 + 30 + 8 = 62.
    m_aiChangesBar->setGeometry(safe.left(), safe.top(), safe.width(),
                                m_aiChangesBar->sizeHint().height());
}

// --- the pickers

QList<platform::SelectionListViewController::Item> AddSnippetViewController::formatItems()
{
    QList<platform::SelectionListViewController::Item> items;
    // Offers every known format. The title is the display name, which is also the text the picker
    // returns and formatSelected looks up, so it cannot be changed for show alone.
    for (HighlighterSyntax syntax : highlighterSyntax::allCases()) {
        items.append({highlighterSyntax::displayName(syntax), QString(), QString(),
                      loadImageAsset(highlighterSyntax::iconName(syntax))});
    }
    std::sort(items.begin(), items.end(),
              [](const auto &a, const auto &b) { return codePointLess(a.title, b.title); });
    return items;
}

// Reads the recent formats from a preference that holds raw names joined by commas, the latest
// choice first. An empty preference is filled on the way, so calling this can write to the store.
QList<platform::SelectionListViewController::Item> AddSnippetViewController::recentFormatItems()
{
    const std::optional<QString> stored = m_services.userDefaults.string(recentSyntaxesKey);
    if (!stored || stored->isEmpty()) {
        // The first opening starts with the four basic formats, by display name.
        QList<HighlighterSyntax> seed {HighlighterSyntax::plaintext, HighlighterSyntax::richText,
                                       HighlighterSyntax::markdown, HighlighterSyntax::html};
        std::sort(seed.begin(), seed.end(), [](HighlighterSyntax a, HighlighterSyntax b) {
            return codePointLess(highlighterSyntax::displayName(a),
                                 highlighterSyntax::displayName(b));
        });
        QStringList raw;
        for (HighlighterSyntax syntax : seed) {
            raw.append(highlighterSyntax::toRaw(syntax));
        }
        // Storing the seed, and not merely showing it, means that the first choice is put in front
        // of the four basic formats instead of replacing them.
        m_services.userDefaults.setString(raw.join(QLatin1Char(',')), recentSyntaxesKey);
    }
    QList<platform::SelectionListViewController::Item> items;
    const QString recent = m_services.userDefaults.string(recentSyntaxesKey).value_or(QString());
    for (const QString &part : recent.split(QLatin1Char(','))) {
        // A name that is no longer a known format is skipped and does not spoil the rest of the
        // list.
        if (const auto syntax = highlighterSyntax::fromRaw(part)) {
            items.append({highlighterSyntax::displayName(*syntax), QString(), QString(),
                          loadImageAsset(highlighterSyntax::iconName(*syntax))});
        }
    }
    return items;
}

void AddSnippetViewController::showFormatPicker()
{
    auto *picker = new platform::SelectionListViewController;
    picker->setObjectName(QStringLiteral("formatPicker"));
    picker->setTitle(localized(QStringLiteral("addSnippet.selectTypeTitle")));
    picker->setSectionTitles(localized(QStringLiteral("selectionList.section.recent")),
                             localized(QStringLiteral("selectionList.section.all")));
    picker->setRecent(recentFormatItems());
    picker->setItemList(formatItems());
    // The selected item is matched by the display name that the row is showing, read untrimmed.
    picker->setSelectedItem(readValue(typeKey, false));
    picker->reloadData();
    QPointer<AddSnippetViewController> self(this);
    picker->setItemDidSelect([self](const QString &title) {
        if (self) {
            self->formatSelected(title);
        }
    });
    // The navigation stack is what takes the picker over. Without a stack it cannot be shown, and
    // it has to be deleted here.
    if (platform::NavigationController *stack = navigationController()) {
        stack->pushViewController(picker, true);
    } else {
        delete picker;
    }
}

// Carries a new format to all the places that depend on it: the preference used for the next new
// snippet, the format row that saving reads, the editor with its toolbar, and the list of recent
// formats.
void AddSnippetViewController::formatSelected(const QString &displayName)
{
    logEvent(AnalyticsEvent::typeSet, QVariantMap {{QStringLiteral("type"), displayName}});
    m_services.userDefaults.setString(displayName, lastSelectedTypeKey);
    if (ValueTableViewCell *type = cell(typeKey)) {
        type->setValue(displayName);
    }
    // The editor and the recent list use raw names, so the display name is translated first; an
    // unknown one counts as plain text.
    const std::optional<HighlighterSyntax> syntax = highlighterSyntax::fromDisplayName(displayName);
    const QString language
        = syntax ? highlighterSyntax::toRaw(*syntax) : QStringLiteral("plaintext");
    if (TextViewTableViewCell *editor = templateCell()) {
        editor->setLanguage(language);
        // Switching between rich text and HTML converts the text here.
        editor->textView()->setLanguage(language);
        editor->textView()->configureAccessoryToolbar();
    }
    recordRecentSyntax(language);
    // A new format is a change the user would lose by cancelling.
    setHasChanges();
}

// Moves the format to the front of the list. With "a,b,c" stored, choosing c gives "c,a,b", and
// choosing d gives "d,a,b,c", cut at the end if that exceeds the limit.
void AddSnippetViewController::recordRecentSyntax(const QString &rawValue)
{
    m_services.userDefaults.updateString(
        recentSyntaxesKey, [rawValue](const std::optional<QString> &stored) {
            QStringList recent
                = stored.value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
            // Removing the name before putting it in front keeps the list free of duplicates. A
            // missing preference is read as an empty list.
            recent.removeAll(rawValue);
            recent.prepend(rawValue);
            while (recent.size() > recentSyntaxesLimit) {
                recent.removeLast();
            }
            return std::optional<QString>(recent.join(QLatin1Char(',')));
        });
}

// Gathers the collections from the snippets that name them, so a collection is listed as long as
// some snippet uses it. Blank names are left out, as is any name equal to the title for all
// collections, whatever its letter case.
QStringList AddSnippetViewController::collectionNames() const
{
    const QString all = localized(QStringLiteral("collections.all"));
    QStringList names;
    for (const SnippetEntity &snippet : m_services.snippetsRepository.allSnippets()) {
        if (!snippet.collection || trimmedText(*snippet.collection).isEmpty()) {
            continue;
        }
        if (snippet.collection->compare(all, Qt::CaseInsensitive) == 0) {
            continue;
        }
        names.append(*snippet.collection);
    }
    // Names that differ just in letter case are merged, so "Work" and "work" give one entry.
    // Sorting follows because it sets the order the user sees.
    names = uniquedCaseInsensitive(names);
    std::sort(names.begin(), names.end(), codePointLess);
    return names;
}

void AddSnippetViewController::showCollectionPicker()
{
    QList<platform::SelectionListViewController::Item> items;
    // The first entry stands for no collection; collectionSelected recognizes it by this same
    // localized title.
    items.append(
        {localized(QStringLiteral("addSnippet.notSetItem")), QString(), QString(), QIcon()});
    for (const QString &name : collectionNames()) {
        items.append({name, QString(), QStringLiteral("folder"), QIcon()});
    }
    auto *picker = new platform::SelectionListViewController;
    picker->setObjectName(QStringLiteral("collectionPicker"));
    picker->setTitle(localized(QStringLiteral("addSnippet.selectCollectionTitle")));
    picker->setItemList(items);
    picker->setSelectedItem(readValue(collectionKey, false));
    picker->setShowImageAsSecondary(true);
    picker->setIconSize(24);
    platform::Dialogs::Prompt prompt;
    prompt.message = localized(QStringLiteral("selectionList.addAlert.message"));
    prompt.placeholder = localized(QStringLiteral("selectionList.addAlert.placeholder"));
    prompt.actionTitle = localized(QStringLiteral("common.add"));
    prompt.cancelTitle = localized(QStringLiteral("common.cancel"));
    picker->setAddPrompt(prompt);
    picker->showAddButton();
    picker->reloadData();
    QPointer<AddSnippetViewController> self(this);
    picker->setItemDidSelect([self](const QString &title) {
        if (self) {
            self->collectionSelected(title);
        }
    });
    // As with the format picker, a picker that cannot be pushed has no owner and is deleted.
    if (platform::NavigationController *stack = navigationController()) {
        stack->pushViewController(picker, true);
    } else {
        delete picker;
    }
}

void AddSnippetViewController::collectionSelected(const QString &title)
{
    if (ValueTableViewCell *collection = cell(collectionKey)) {
        // The title for "not set" becomes an empty value, which makeSnippet then stores as no
        // collection; the title itself does not get into the record.
        collection->setValue(title == localized(QStringLiteral("addSnippet.notSetItem")) ? QString()
                                                                                         : title);
    }
    setHasChanges();
}

void AddSnippetViewController::showTagPicker()
{
    // The tag picker comes from a function supplied from outside. If there is none, or it returns
    // no picker, tapping the row has no effect.
    if (!m_services.makeTagPicker) {
        return;
    }
    QPointer<AddSnippetViewController> self(this);
    // The picker starts with the current selection and reports through a guarded pointer, so a
    // report after the screen has gone is ignored.
    platform::ViewController *picker
        = m_services.makeTagPicker(m_selectedTags, [self](const QStringList &tags) {
              if (self) {
                  self->tagsSelected(tags);
              }
          });
    if (!picker) {
        return;
    }
    picker->setTitle(localized(tagsKey));
    if (platform::NavigationController *stack = navigationController()) {
        stack->pushViewController(picker, true);
    } else {
        delete picker;
    }
}

// Takes over the picker's choice. Old and new tags are both sorted before they are compared, so
// "b, a" against "a, b" is no change and cancelling does not ask about it.
void AddSnippetViewController::tagsSelected(const QStringList &tags)
{
    QStringList chosen = tags;
    std::sort(chosen.begin(), chosen.end(), codePointLess);
    QStringList before = m_selectedTags;
    std::sort(before.begin(), before.end(), codePointLess);
    // The selection is replaced before the row is refreshed, because tagsSummary() takes no tags
    // from here.
    m_selectedTags = chosen;
    if (ValueTableViewCell *row = cell(tagsKey)) {
        row->setValue(tagsSummary());
    }
    // The picker hands its choice back whenever it closes; only another choice is a change.
    if (chosen != before) {
        setHasChanges();
    }
}

QList<platform::SelectionListViewController::Item> AddSnippetViewController::placeholderItems()
{
    // Script, file and selection content, the text transform and the inner parts of a
    // conditional block are typed, not picked.
    static const std::vector<PlaceholderType> offered {
        PlaceholderType::autoIncrementingNumber,
        PlaceholderType::calculatedDate,
        PlaceholderType::calculatedTime,
        PlaceholderType::clipboardContent,
        PlaceholderType::clipboardHistory,
        PlaceholderType::ai,
        PlaceholderType::selectableValue,
        PlaceholderType::multiselect,
        PlaceholderType::randomValue,
        PlaceholderType::selectedText,
        PlaceholderType::selectableDate,
        PlaceholderType::textVariable,
        PlaceholderType::multilineTextVariable,
        PlaceholderType::hyperlink,
        PlaceholderType::variableReference,
        PlaceholderType::snippetReference,
        PlaceholderType::conditionalIf,
        PlaceholderType::note,
    };
    QList<platform::SelectionListViewController::Item> items;
    // The label is the item's title and comes back on selection, where placeholderKindSelected
    // turns it into the kind again; label and fromLabel must therefore agree.
    for (PlaceholderType type : offered) {
        items.append({placeholderType::label(type), placeholderType::localizedDescription(type),
                      placeholderType::icon(type), QIcon()});
    }
    // The order in the list above has no effect on the screen, as the items are sorted by label.
    std::sort(items.begin(), items.end(),
              [](const auto &a, const auto &b) { return codePointLess(a.title, b.title); });
    return items;
}

// Opens the picker in a navigation stack of its own, shown as a sheet, so that a configuration
// form can be pushed on top of the list.
void AddSnippetViewController::showPlaceholderPicker()
{
    // Both the placeholder row and the editor's own button lead here; a picker that is already
    // open is not doubled.
    if (m_placeholderNavigationController) {
        return;
    }
    auto *picker = new platform::SelectionListViewController;
    picker->setObjectName(QStringLiteral("placeholderPicker"));
    picker->setTitle(localized(placeholderKey));
    picker->setShowSearchBar(false);
    // A choice must not close the list, because many kinds continue with a form on the same stack.
    // The later steps dismiss the stack themselves.
    picker->setShouldDismissOnSelect(false);
    picker->setItemList(placeholderItems());
    picker->reloadData();
    QPointer<AddSnippetViewController> self(this);
    picker->navigationItem()->setRightItems({new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Close,
        [self]() {
            if (self) {
                self->dismissPlaceholderController();
            }
        },
        picker)});
    auto *stack = new platform::NavigationController(picker);
    stack->setObjectName(QStringLiteral("placeholderPickerStack"));
    stack->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    QPointer<platform::NavigationController> weakStack(stack);
    picker->setItemDidSelect([self, weakStack](const QString &label) {
        if (self) {
            self->placeholderKindSelected(label, weakStack);
        }
    });
    m_placeholderNavigationController = stack;
    // The sheet is presented from the surrounding stack if there is one, and from this screen
    // otherwise.
    platform::ViewController *presenter = navigationController();
    if (!presenter) {
        presenter = this;
    }
    // A stack that could not be presented is deleted here, and the picker inside goes with it.
    if (!presenter->present(stack, true)) {
        delete stack;
    }
}

// Finds the placeholder behind a chosen label. A kind with fields to fill in gets a form, while a
// kind without them is inserted at once and the picker is closed. The selection is logged in
// either case, the insertion when it happens.
void AddSnippetViewController::placeholderKindSelected(
    const QString &label, platform::NavigationController *navigationController)
{
    logEvent(AnalyticsEvent::selectedPlaceholder, QVariantMap {{QStringLiteral("type"), label}});
    const std::optional<PlaceholderType> kind = placeholderType::fromLabel(label);
    if (!kind) {
        return;
    }
    const QString identifier = placeholderType::toRaw(*kind);
    const auto &prototypes = placeholderPrototypes();
    // Kind and prototype are joined by text: the raw name of the kind has to equal the prototype's
    // token. Without a match nothing is inserted and the picker stays open.
    const auto found
        = std::find_if(prototypes.begin(), prototypes.end(), [&identifier](const auto &prototype) {
              return prototype->token() == identifier;
          });
    if (found == prototypes.end()) {
        return;
    }
    const PlaceholderPrototype prototype = *found;
    // Asking without values gives the fields of a fresh placeholder; an empty result means there
    // is nothing to configure.
    if (!prototype->configurationFields(std::nullopt).empty()) {
        showConfigurationForm(prototype, label, navigationController);
        return;
    }
    insertPlaceholderToken(prototype->encode({}));
    logEvent(AnalyticsEvent::insertedPlaceholder, QVariantMap {{QStringLiteral("type"), label}});
    if (navigationController) {
        navigationController->dismiss(true);
    }
}

// Pushes the form for one placeholder onto the picker's stack. When the form is completed, the
// token goes into the template first and the sheet closes afterwards. The prototype is copied into
// the callback, as the form outlives this call.
void AddSnippetViewController::showConfigurationForm(
    const PlaceholderPrototype &prototype, const QString &title,
    platform::NavigationController *navigationController)
{
    if (!navigationController) {
        return;
    }
    QPointer<AddSnippetViewController> self(this);
    QPointer<platform::NavigationController> stack(navigationController);
    auto model = std::make_shared<PlaceholderConfigurationFormViewModel>(
        prototype, navigationController, m_services.alertService,
        [self, stack, prototype, title](const PlaceholderValues &values) {
            if (self) {
                // The cell is looked up when the form is completed and not when it is opened, as
                // the cells may have been rebuilt in between.
                if (TextViewTableViewCell *cell = self->templateCell()) {
                    insertConfiguredPlaceholder(*prototype, values, *cell->textView());
                }
                self->logEvent(AnalyticsEvent::insertedPlaceholder,
                               QVariantMap {{QStringLiteral("type"), title}});
            }
            // Tested apart from the screen, so the sheet is still closed when the screen behind it
            // no longer exists.
            if (stack) {
                stack->dismiss(true);
            }
        });
    auto *form = new PlaceholderConfigurationFormView(model);
    form->setTitle(title);
    navigationController->pushViewController(form, true);
}

// Does not mark the form as changed itself: the editor's textChanged signal, connected in
// makeCell, does that when the token arrives.
void AddSnippetViewController::insertPlaceholderToken(const QString &token)
{
    if (TextViewTableViewCell *cell = templateCell()) {
        cell->textView()->insertPlaceholderText(token);
    }
}

void AddSnippetViewController::dismissPlaceholderController()
{
    if (m_placeholderNavigationController) {
        m_placeholderNavigationController->dismiss(true);
    }
    // Clearing the pointer is what allows showPlaceholderPicker to open a new picker.
    m_placeholderNavigationController = nullptr;
}

} // namespace quillary
