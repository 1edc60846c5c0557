/*
 * Builds the keyboard settings page once, then keeps its controls in step with the view model. A
 * user's change runs from a control's signal to a view model setter, which stores the value and
 * announces a change; that announcement brings control back to refresh(), which copies the whole
 * model into the controls. The flag m_refreshing breaks the loop, so values set by refresh() are
 * not taken for user input. Rows are found by setting name in m_rows, so build() has to run before
 * refresh(), and both must use the same names.
 */
#include "Quillary/Settings/KeyboardConfigurationView.h"

#include "Quillary/Settings/SettingsForm.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quillary {

namespace {

// Makes a wrapping label in the secondary colour at the given pixel size. The text is forced to
// plain, so a translation holding characters such as < or & is shown as written and not read as
// markup.
QLabel *secondaryLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(platform::Colors::css(platform::Colors::named(platform::Colors::SecondaryLabel))));
    return label;
}

// The picker's value for a choice, or no selection when the value is not an option (a row mode
// the keyboard does not offer, set by the app's own settings).
void select(platform::FormPicker *picker, const QVariant &value)
{
    // findData returns -1 for a value that is not among the options, and setCurrentIndex(-1)
    // clears the selection, so a missing value needs no branch of its own.
    const int index = picker->comboBox()->findData(value);
    picker->comboBox()->setCurrentIndex(index);
}

} // namespace

KeyboardConfigurationView::KeyboardConfigurationView(QWidget *parent)
    : KeyboardConfigurationView(std::make_unique<KeyboardConfigurationViewModel>(
                                    AppDependencies::shared().keyboardSettingsRepository(),
                                    AppDependencies::shared().snippetsRepository()),
                                parent)
{ }

// The view model must not be null: build() reads its sort options and refresh() dereferences it
// straight away.
KeyboardConfigurationView::KeyboardConfigurationView(
    std::unique_ptr<KeyboardConfigurationViewModel> viewModel, QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("keyboardConfiguration"));
    setTitle(LocalizedStrings::about::configuration::keyboardSettings());
    // The order matters. build() fills m_rows, and refresh() uses the rows it looks up there
    // without a null check. The explicit refresh() is needed because the view model read its
    // settings before this page could subscribe.
    build();
    refresh();
    // The subscription captures this and is kept in m_changes. That member is declared after
    // m_viewModel, so it is destroyed first and does not outlive the publisher it came from.
    m_changes = m_viewModel->objectWillChange.sink([this] { refresh(); });
}

KeyboardConfigurationView::~KeyboardConfigurationView() = default;

// Gives null for an unknown name. The lookup uses find because operator[] would add an empty entry
// for a mistyped name.
QWidget *KeyboardConfigurationView::row(const QString &name) const
{
    const auto found = m_rows.find(name);
    return found == m_rows.end() ? nullptr : found->second;
}

// An unknown name counts as not shown. isHidden() tells whether this widget itself was hidden,
// whereas isVisible() would also be false whenever a parent, such as the settings form, is not on
// screen.
bool KeyboardConfigurationView::isRowShown(const QString &name) const
{
    QWidget *widget = row(name);
    return widget && !widget->isHidden();
}

// Null both for an unknown name and for a row of the other kind: picker("autoDismiss") finds a
// switch, so the cast fails. qobject_cast accepts the null that row() may return.
platform::FormPicker *KeyboardConfigurationView::picker(const QString &name) const
{
    return qobject_cast<platform::FormPicker *>(row(name));
}

platform::FormSwitch *KeyboardConfigurationView::toggle(const QString &name) const
{
    return qobject_cast<platform::FormSwitch *>(row(name));
}

// Called once, from the constructor. It creates both forms and wires the controls but leaves them
// without the stored values, which refresh() sets afterwards. Sections and rows are added in the
// order in which they are meant to appear.
void KeyboardConfigurationView::build()
{
    namespace strings = LocalizedStrings::keyboard::settings;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The handlers below capture this raw pointer by value. It stays good because m_viewModel is
    // not replaced once the page is constructed.
    KeyboardConfigurationViewModel *model = m_viewModel.get();

    // Without full access: the notice and the way to the system settings.
    m_notice = new SettingsForm(this);
    m_notice->setObjectName(QStringLiteral("keyboardFullAccessNotice"));
    auto *notice = m_notice->form()->addSection(new platform::FormSection());
    auto *noticeRow = new QWidget;
    auto *noticeLayout = new QVBoxLayout(noticeRow);
    noticeLayout->setContentsMargins(16, 10, 16, 10);
    QLabel *noticeText = secondaryLabel(strings::fullAccessNeededToConfigure(), 13, noticeRow);
    noticeText->setObjectName(QStringLiteral("fullAccessNeededToConfigure"));
    noticeLayout->addWidget(noticeText);
    notice->addRow(noticeRow);
    m_openSettings = new platform::FormButton(strings::openSettings());
    m_openSettings->setObjectName(QStringLiteral("openSettings"));
    // No desktop has a settings page for another program's keyboard: the address of such a page
    // cannot be built here, and the button does nothing.
    notice->addRow(m_openSettings);
    // Both forms share the one layout; refresh() shows one and hides the other according to full
    // access.
    layout->addWidget(m_notice);

    m_settings = new SettingsForm(this);
    m_settings->setObjectName(QStringLiteral("keyboardSettingsForm"));
    layout->addWidget(m_settings);
    platform::FormView *form = m_settings->form();

    // Names, adds, registers and connects one switch. The setter arrives as a pointer to member,
    // so a single handler serves every switch. The helper itself captures by reference because it
    // runs only within build(), but the inner handler outlives build() and therefore copies what
    // it needs.
    const auto addToggle
        = [&](platform::FormSection *section, const QString &name, platform::FormSwitch *row,
              void (KeyboardConfigurationViewModel::*set)(bool)) {
              row->setObjectName(name);
              section->addRow(SettingsForm::withRowFont(row));
              m_rows[name] = row;
              // setOn() in refresh() can raise this same signal. Without the check, showing a
              // stored value would write it again and start another refresh() inside the running
              // one.
              connect(row, &platform::FormSwitch::toggled, this, [this, model, set](bool on) {
                  if (!m_refreshing) {
                      (model->*set)(on);
                  }
              });
          };
    const auto plain = [](const QString &title) { return new platform::FormSwitch(title); };
    const auto described = [](const QString &title, const QString &description) {
        return SettingsForm::switchWithFootnote(title, description);
    };
    // The picker counterpart of addToggle. Here apply is a callable and not a member pointer,
    // since each picker turns its QVariant into a different type before calling the setter.
    const auto addPicker = [&](platform::FormSection *section, const QString &name,
                               platform::FormPicker *row, auto apply) {
        row->setObjectName(name);
        // Long titles beside long options would widen the page past the window: the choice
        // gives way and shows what fits.
        row->comboBox()->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The keyword prefix options are mostly single characters and share their row with a long
        // description, so that picker asks for less width than the others.
        row->comboBox()->setMinimumContentsLength(name == QStringLiteral("keywordPrefix") ? 4 : 7);
        section->addRow(SettingsForm::withRowFont(row));
        m_rows[name] = row;
        connect(row, &platform::FormPicker::valueChanged, this, [this, apply](const QVariant &v) {
            // An invalid variant carries no choice. Passing it on would let toString() turn it
            // into empty text, and the text settings would then be overwritten with that.
            if (!m_refreshing && v.isValid()) {
                apply(v);
            }
        });
    };

    auto *keyboard = form->addSection(new platform::FormSection(strings::keyboardSectionTitle()));
    addToggle(keyboard, QStringLiteral("autoDismiss"), plain(strings::dismissKeyboard()),
              &KeyboardConfigurationViewModel::setAutoDismiss);
    addToggle(keyboard, QStringLiteral("autoChangeKeyboard"), plain(strings::changeKeyboard()),
              &KeyboardConfigurationViewModel::setAutoChangeKeyboard);

    // Kept in a member because refresh() hides and shows the start collection row in this section.
    m_keyboardSettings
        = form->addSection(new platform::FormSection(strings::keyboardSettingsSectionTitle()));
    auto *startScreen = new platform::FormPicker(strings::keyboardStartScreen::title());
    for (const KeyboardStartScreen screen : allKeyboardStartScreens()) {
        // The option carries the raw number as its data and the title only as display text, so
        // refresh() finds it by the same raw number.
        startScreen->addOption(quillary::title(screen), toRaw(screen));
    }
    addPicker(m_keyboardSettings, QStringLiteral("selectedStartScreen"), startScreen,
              [model](const QVariant &v) {
                  // The conversion back from the raw number can yield nothing; such a value is
                  // ignored and the stored setting stays as it was.
                  if (const auto screen = keyboardStartScreenFromRaw(v.toLongLong())) {
                      model->setSelectedStartScreen(*screen);
                  }
              });
    // Starts without options. The collections can change while the page is open, so refresh()
    // fills this list each time.
    addPicker(m_keyboardSettings, QStringLiteral("selectedStartCollection"),
              new platform::FormPicker(strings::keyboardStartScreen::collection()),
              [model](const QVariant &v) { model->setSelectedStartCollection(v.toString()); });
    auto *layoutPicker = new platform::FormPicker(LocalizedStrings::keyboard::layout::title());
    for (const KeyboardLayoutMode mode : allKeyboardLayoutModes()) {
        layoutPicker->addOption(quillary::title(mode), toRaw(mode));
    }
    addPicker(m_keyboardSettings, QStringLiteral("selectedKeyboardLayout"), layoutPicker,
              [model](const QVariant &v) {
                  if (const auto mode = keyboardLayoutModeFromRaw(v.toLongLong())) {
                      model->setSelectedKeyboardLayout(*mode);
                  }
              });
    addToggle(m_keyboardSettings, QStringLiteral("hapticFeedback"),
              described(strings::hapticFeedback::title(), strings::hapticFeedback::description()),
              &KeyboardConfigurationViewModel::setHapticFeedback);
    addToggle(
        m_keyboardSettings, QStringLiteral("autoCapitalization"),
        described(strings::autoCapitalization::title(), strings::autoCapitalization::description()),
        &KeyboardConfigurationViewModel::setAutoCapitalization);

    auto *list = form->addSection(new platform::FormSection(strings::snippetsListSectionTitle()));
    auto *sortPicker = new platform::FormPicker(strings::sortOrder());
    for (const QString &option : model->sortOptions()) {
        // Title and data are the same text here because the view model holds the sort order as a
        // title and converts it to the enum itself when storing.
        sortPicker->addOption(option, option);
    }
    addPicker(list, QStringLiteral("selectedSortOrder"), sortPicker,
              [model](const QVariant &v) { model->setSelectedSortOrder(v.toString()); });
    auto *modePicker
        = new platform::FormPicker(LocalizedStrings::editorConfig::snippetSubtitleKeyboard());
    // Uses the keyboard's own set of modes, so the stored mode may be missing from this picker;
    // select() then leaves it without a selection.
    for (const SnippetListMode mode : keyboardSnippetListModes()) {
        modePicker->addOption(quillary::title(mode), toRaw(mode));
    }
    addPicker(list, QStringLiteral("selectedSnippetListMode"), modePicker,
              [model](const QVariant &v) {
                  // The raw value of this enum is text, unlike the start screen and the layout,
                  // whose raw values are read as numbers.
                  if (const auto mode = snippetListModeFromRaw(v.toString())) {
                      model->setSelectedSnippetListMode(*mode);
                  }
              });
    addToggle(list, QStringLiteral("showTags"), plain(strings::showTags()),
              &KeyboardConfigurationViewModel::setShowTags);

    auto *snippets = form->addSection(new platform::FormSection(strings::snippetsSectionTitle()));
    addToggle(snippets, QStringLiteral("copyRTFToClipboard"),
              described(strings::copyToClibpoard::title(), strings::copyToClibpoard::description()),
              &KeyboardConfigurationViewModel::setCopyRTFToClipboard);
    addToggle(snippets, QStringLiteral("useClipboardInsteadOfSelection"),
              described(strings::useClipboardForSelection::title(),
                        strings::useClipboardForSelection::description()),
              &KeyboardConfigurationViewModel::setUseClipboardInsteadOfSelection);

    // Kept in a member because refresh() swaps rows of this section when expansion while typing is
    // switched.
    m_expander = form->addSection(new platform::FormSection(strings::expanderSectionTitle()));
    addToggle(m_expander, QStringLiteral("showExpanderSuggestions"),
              described(strings::keyboardShowSuggestions::title(),
                        strings::keyboardShowSuggestions::description()),
              &KeyboardConfigurationViewModel::setShowExpanderSuggestions);
    addToggle(m_expander, QStringLiteral("expandWhileTyping"),
              described(strings::keyboardExpandWhileTyping::title(),
                        strings::keyboardExpandWhileTyping::description()),
              &KeyboardConfigurationViewModel::setExpandWhileTyping);
    // The title over the description on the left, taking the width; the picker on the right.
    auto *prefix = new platform::FormPicker(QString());
    // The picker is created with an empty title and gets this two-line block in its place, so the
    // description can wrap beneath the title while the choice stays at the side.
    auto *prefixLabel = new QWidget(prefix);
    auto *prefixLines = new QVBoxLayout(prefixLabel);
    prefixLines->setContentsMargins(0, 0, 0, 0);
    prefixLines->setSpacing(2);
    auto *prefixTitle = new QLabel(strings::keyboardKeywordPrefix::title(), prefixLabel);
    prefixTitle->setObjectName(QStringLiteral("formRowTitle"));
    prefixTitle->setTextFormat(Qt::PlainText);
    prefixLines->addWidget(prefixTitle);
    QLabel *prefixDescription
        = secondaryLabel(strings::keyboardKeywordPrefix::description(), 13, prefixLabel);
    prefixDescription->setObjectName(QStringLiteral("formRowFootnote"));
    prefixLines->addWidget(prefixDescription);
    // static_cast checks nothing at run time, so the picker's own layout must really be a
    // QHBoxLayout. Index 0 puts the block before the picker's existing contents, and the stretch
    // of 100 gives it the spare width.
    static_cast<QHBoxLayout *>(prefix->layout())->insertWidget(0, prefixLabel, 100);
    for (const QString &option : KeyboardConfigurationViewModel::keywordPrefixes()) {
        // Only the display text is replaced for the empty prefix. Its data stays empty, so
        // choosing it stores an empty prefix and not the word shown.
        prefix->addOption(option.isEmpty() ? strings::keyboardKeywordPrefix::none() : option,
                          option);
    }
    addPicker(m_expander, QStringLiteral("keywordPrefix"), prefix,
              [model](const QVariant &v) { model->setKeywordPrefix(v.toString()); });
    addToggle(m_expander, QStringLiteral("expandInsideWords"),
              described(strings::keyboardExpandInsideWords::title(),
                        strings::keyboardExpandInsideWords::description()),
              &KeyboardConfigurationViewModel::setExpandInsideWords);
    addToggle(m_expander, QStringLiteral("autoSwitchToTypingMode"),
              described(strings::keyboardSwitchToTyping::title(),
                        strings::keyboardSwitchToTyping::description()),
              &KeyboardConfigurationViewModel::setAutoSwitchToTypingMode);
}

// Copies every setting from the view model into its control, whichever one changed. It runs after
// construction and on each change the model announces, including those caused by this page's own
// controls.
void KeyboardConfigurationView::refresh()
{
    KeyboardConfigurationViewModel &model = *m_viewModel;
    // Raised for the whole body and lowered on the last line. Leaving early in between would keep
    // it raised, and the controls would then stop storing what the user chooses.
    m_refreshing = true;
    m_notice->setVisible(!model.hasFullAccess());
    m_settings->setVisible(model.hasFullAccess());

    toggle(QStringLiteral("autoDismiss"))->setOn(model.autoDismiss());
    toggle(QStringLiteral("autoChangeKeyboard"))->setOn(model.autoChangeKeyboard());
    select(picker(QStringLiteral("selectedStartScreen")), toRaw(model.selectedStartScreen()));
    platform::FormPicker *collections = picker(QStringLiteral("selectedStartCollection"));
    // Emptying the list also drops the current item, and QComboBox makes the first item added to
    // an empty list current. The saved collection must therefore be selected after the loop, and
    // m_refreshing keeps that passing selection from being stored.
    collections->comboBox()->clear();
    for (const QString &name : model.allCollections()) {
        collections->addOption(name, name);
    }
    select(collections, model.selectedStartCollection());
    select(picker(QStringLiteral("selectedKeyboardLayout")), toRaw(model.selectedKeyboardLayout()));
    toggle(QStringLiteral("hapticFeedback"))->setOn(model.hapticFeedback());
    toggle(QStringLiteral("autoCapitalization"))->setOn(model.autoCapitalization());
    select(picker(QStringLiteral("selectedSortOrder")), model.selectedSortOrder());
    select(picker(QStringLiteral("selectedSnippetListMode")),
           toRaw(model.selectedSnippetListMode()));
    toggle(QStringLiteral("showTags"))->setOn(model.showTags());
    toggle(QStringLiteral("copyRTFToClipboard"))->setOn(model.copyRTFToClipboard());
    toggle(QStringLiteral("useClipboardInsteadOfSelection"))
        ->setOn(model.useClipboardInsteadOfSelection());
    toggle(QStringLiteral("showExpanderSuggestions"))->setOn(model.showExpanderSuggestions());
    toggle(QStringLiteral("expandWhileTyping"))->setOn(model.expandWhileTyping());
    select(picker(QStringLiteral("keywordPrefix")), model.keywordPrefix());
    toggle(QStringLiteral("expandInsideWords"))->setOn(model.expandInsideWords());
    toggle(QStringLiteral("autoSwitchToTypingMode"))->setOn(model.autoSwitchToTypingMode());

    // The collection matters only when the keyboard starts on one. The row still received its
    // value above, so it is already right when it appears.
    m_keyboardSettings->setRowHidden(row(QStringLiteral("selectedStartCollection")),
                                     model.selectedStartScreen()
                                         != KeyboardStartScreen::collection);
    // With expansion while typing on, the prefix and inside-words rows are shown and the switch to
    // typing mode is hidden; with it off, it is the other way round. Hiding a row leaves its
    // stored setting untouched.
    const bool expanding = model.expandWhileTyping();
    m_expander->setRowHidden(row(QStringLiteral("keywordPrefix")), !expanding);
    m_expander->setRowHidden(row(QStringLiteral("expandInsideWords")), !expanding);
    m_expander->setRowHidden(row(QStringLiteral("autoSwitchToTypingMode")), expanding);
    m_refreshing = false;
}

} // namespace quillary
