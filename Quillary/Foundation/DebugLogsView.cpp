#include "Quillary/Foundation/DebugLogsView.h"

#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/LogEntriesModel.h"
#include "Quillary/Foundation/LogEntryRowDelegate.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Dialogs.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ShareSheet.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillary {

namespace {

QString screenText(const char *text)
{
    return QCoreApplication::translate("DebugLogsView", text);
}

} // namespace

DebugLogsView::DebugLogsView(DebugLogStore &store, QWidget *parent)
    : ViewController(parent)
    , m_viewModel(std::make_unique<DebugLogsViewModel>(store))
{
    setObjectName(QStringLiteral("debugLogsView"));
}

DebugLogsView::~DebugLogsView() = default;

void DebugLogsView::viewDidLoad()
{
    using platform::BarButtonItem;
    using platform::Colors;
    auto *clear = new BarButtonItem(
        screenText("Clear"), [this]() { m_viewModel->clear(); }, this);
    clear->setObjectName(QStringLiteral("clearButton"));
    navigationItem()->setLeftItems({clear});
    auto *close = BarButtonItem::withImage(
        QStringLiteral("xmark"), [this]() { dismiss(true); }, this);
    close->setObjectName(QStringLiteral("closeButton"));
    navigationItem()->setRightItems({close});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *filterBar = new QWidget(this);
    filterBar->setObjectName(QStringLiteral("filterBar"));
    auto *filterLayout = new QVBoxLayout(filterBar);
    filterLayout->setContentsMargins(16, 16, 16, 16);
    auto *row1 = new QHBoxLayout;
    row1->setSpacing(8);
    auto *glass = new QLabel(filterBar);
    glass->setPixmap(platform::Icons::named(QStringLiteral("magnifyingglass"),
                                            Colors::named(Colors::SecondaryLabel))
                         .pixmap(18, 18));
    row1->addWidget(glass);
    m_filter = new QLineEdit(filterBar);
    m_filter->setObjectName(QStringLiteral("filterField"));
    m_filter->setPlaceholderText(screenText("Filter logs..."));
    m_filter->setFrame(false);
    row1->addWidget(m_filter, 1);
    filterLayout->addLayout(row1);
    auto *row2 = new QHBoxLayout;
    m_level = new QComboBox(filterBar);
    m_level->setObjectName(QStringLiteral("levelPicker"));
    m_level->setAccessibleName(screenText("Level"));
    m_level->addItem(screenText("All"), -1);
    const std::pair<const char *, AppLogger::LogLevel> levels[] = {
        {"Debug", AppLogger::LogLevel::debug},     {"Info", AppLogger::LogLevel::info},
        {"Warning", AppLogger::LogLevel::warning}, {"Error", AppLogger::LogLevel::error},
        {"Fault", AppLogger::LogLevel::fault},
    };
    for (const auto &[name, level] : levels) {
        m_level->addItem(screenText(name), AppLogger::toRaw(level));
    }
    row2->addWidget(m_level);
    row2->addStretch();
    auto *exportButton = new QPushButton(
        platform::Icons::named(QStringLiteral("square.and.arrow.up"), Colors::named(Colors::Tint)),
        screenText("Export"), filterBar);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setFlat(true);
    exportButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }")
                                    .arg(Colors::css(Colors::named(Colors::Tint))));
    row2->addWidget(exportButton);
    filterLayout->addLayout(row2);
    layout->addWidget(filterBar);

    m_model = new LogEntriesModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("logList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LogEntryRowDelegate(m_list));
    m_list->setFont(LogEntryRowDelegate::rowFont());
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(false);
    m_list->setSpacing(4);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    // The message can be taken away: Copy (the shortcut or the context menu) puts the selected
    // entry's message on the clipboard.
    auto *copy = new QAction(screenText("Copy"), m_list);
    copy->setObjectName(QStringLiteral("copyMessageAction"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(copy);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(copy, &QAction::triggered, this, [this]() {
        if (const LogEntry *entry = m_model->entryAt(m_list->currentIndex().row())) {
            QGuiApplication::clipboard()->setText(entry->message);
        }
    });

    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_viewModel->filterText.set(text); });
    connect(m_level, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        const int raw = m_level->itemData(index).toInt();
        m_viewModel->selectedLevel.set(raw < 0 ? std::nullopt : AppLogger::levelFromRaw(raw));
    });
    connect(exportButton, &QPushButton::clicked, this, &DebugLogsView::exportLogs);

    m_subscriptions.push_back(m_viewModel->allEntries.sink([this](const auto &) { refresh(); }));
    m_subscriptions.push_back(m_viewModel->filterText.sink([this](const QString &) { refresh(); }));
    m_subscriptions.push_back(m_viewModel->selectedLevel.sink([this](const auto &) { refresh(); }));
}

void DebugLogsView::refresh()
{
    if (m_model) {
        m_model->setEntries(m_viewModel->filteredEntries());
    }
}

void DebugLogsView::exportLogs()
{
    const DebugLogsViewModel::ExportResult result = m_viewModel->exportLogs();
    if (result.path) {
        shareFile(*result.path);
        return;
    }
    // Shown on the top-most controller: the one below is busy presenting this screen.
    if (platform::ViewController *top = keyWindowTopMostController()) {
        platform::Dialogs::alert(top, screenText("Export Failed"), result.error,
                                 {{LocalizedStrings::common::ok()}});
    }
}

void DebugLogsView::shareFile(const QString &path)
{
    if (m_shareHandler) {
        m_shareHandler(path);
        return;
    }
    platform::ShareSheet::shareFile(keyWindowTopMostController(), path, {},
                                    screenText("Save Logs"));
}

} // namespace quillary
