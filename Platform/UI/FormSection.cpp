/*
 * Stacks a header label, a rounded card and a footer label, and fills the card with rows and the
 * lines between them. m_entries keeps the rows in order, each with its line and hidden flag;
 * addRow() and setRowHidden() change it and then call updateSeparators(), which works out afresh
 * which lines show.
 */
#include "Platform/UI/FormSection.h"

#include "Platform/UI/Colors.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

FormSection::FormSection(const QString &header, const QString &footer, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QString secondary
        = QStringLiteral("color: %1;").arg(Colors::css(Colors::named(Colors::SecondaryLabel)));
    m_header = new QLabel(this);
    m_header->setObjectName(QStringLiteral("formSectionHeader"));
    m_header->setStyleSheet(secondary);
    m_header->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_header);
    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("formSectionCard"));
    // Dark cards are lighter than the black behind them, as light ones are.
    const Colors::Name card = Appearance::shared().isDark() ? Colors::SecondarySystemBackground
                                                            : Colors::SystemBackground;
    // The selector limits the style to the card; bare declarations would also apply to the rows
    // inside it.
    m_card->setStyleSheet(
        QStringLiteral("#formSectionCard { background: %1; border-radius: 10px; }")
            .arg(Colors::css(Colors::named(card))));
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    layout->addWidget(m_card);
    m_footer = new QLabel(this);
    m_footer->setObjectName(QStringLiteral("formSectionFooter"));
    m_footer->setStyleSheet(secondary);
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_footer);
    // Called last because both setters use labels created above; an empty text hides its label.
    setHeader(header);
    setFooter(footer);
}

QWidget *FormSection::addRow(QWidget *row)
{
    QFrame *line = nullptr;
    // The first row gets no line, so three rows make two lines.
    if (m_rows->count() > 0) {
        line = new QFrame(m_card);
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: %1; margin-left: 16px;")
                                .arg(Colors::css(Colors::named(Colors::Separator))));
        m_rows->addWidget(line);
    }
    row->setParent(m_card);
    m_rows->addWidget(row);
    m_entries.append({row, line, false});
    updateSeparators();
    return row;
}

void FormSection::setRowHidden(QWidget *row, bool hidden)
{
    for (Entry &entry : m_entries) {
        // A widget that was never added here matches no entry and is left as it is.
        if (entry.row == row) {
            entry.hidden = hidden;
            row->setHidden(hidden);
        }
    }
    updateSeparators();
}

int FormSection::visibleRowCount() const
{
    // Counts the recorded flags, since isVisible() is false for rows of a form that is not on
    // screen yet.
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [](const Entry &e) { return !e.hidden; }));
}

void FormSection::updateSeparators()
{
    // A hairline stands above a shown row that follows another shown row.
    bool shownBefore = false;
    // With rows A, B and C and only B hidden, B's line hides with it and C's line shows because A
    // came before. With only A hidden, B's line hides too and C's still shows.
    for (const Entry &entry : m_entries) {
        if (entry.separator) {
            entry.separator->setHidden(entry.hidden || !shownBefore);
        }
        shownBefore = shownBefore || !entry.hidden;
    }
}

void FormSection::setHeader(const QString &header)
{
    m_header->setText(header.toUpper());
    m_header->setVisible(!header.isEmpty());
}

void FormSection::setFooter(const QString &footer)
{
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
}

QString FormSection::header() const
{
    // Gives back the upper-case text of the label, not the string passed to setHeader().
    return m_header->text();
}

QString FormSection::footer() const
{
    return m_footer->text();
}

} // namespace platform
