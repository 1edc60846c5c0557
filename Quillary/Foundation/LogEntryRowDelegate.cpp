/*
 * Paints and measures the rows of a LogEntriesModel. Both paths fetch their entry through entryFor
 * and share rowFont, messageWidth and the padding constants, so that the height sizeHint asks for
 * is the height paint needs. A change to the row's layout therefore has to be made in both.
 */
#include "Quillary/Foundation/LogEntryRowDelegate.h"

#include "Quillary/Foundation/DebugLogExport.h"
#include "Quillary/Foundation/LogEntriesModel.h"

#include "Platform/Text/DateFormat.h"
#include "Platform/UI/Colors.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTimeZone>

namespace quillary {

namespace {

// One formatter for every row, made on first use.
QString rowTime(const QDateTime &time)
{
    // The system time zone is read once along with the formatter, so a later change of zone does
    // not show. When no formatter can be made, the time column stays blank.
    static const std::optional<platform::DateFormat> formatter
        = platform::DateFormat::posix(QStringLiteral("HH:mm:ss.SSSS"), QTimeZone::systemTimeZone());
    return formatter ? formatter->format(time) : QString();
}

QColor levelColor(AppLogger::LogLevel level)
{
    using platform::Colors;
    switch (level) {
    case AppLogger::LogLevel::debug:
        return Colors::named(Colors::SecondaryLabel);
    case AppLogger::LogLevel::info:
        return Colors::named(Colors::SystemBlue);
    case AppLogger::LogLevel::warning:
        return Colors::named(Colors::SystemOrange);
    case AppLogger::LogLevel::error:
        return Colors::named(Colors::SystemRed);
    case AppLogger::LogLevel::fault:
        return Colors::named(Colors::SystemPurple);
    }
    // Reached only by a value outside the enumerators. As the switch has no default, a compiler
    // can warn when a new level lacks a colour.
    return Colors::named(Colors::Label);
}

const LogEntry *entryFor(const QModelIndex &index)
{
    // The cast gives null for any other kind of model, a proxy included; such rows are painted as
    // nothing and measured with a one-line message.
    auto *model = qobject_cast<const LogEntriesModel *>(index.model());
    return model ? model->entryAt(index.row()) : nullptr;
}

int messageWidth(const QStyleOptionViewItem &option)
{
    // A row 400 wide leaves 400 - 2 * 16 = 368 for the message; one of 70 would leave 38 and gets
    // the minimum of 50.
    return qMax(50, option.rect.width() - 2 * LogEntryRowDelegate::horizontalPadding);
}

} // namespace

QFont LogEntryRowDelegate::rowFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(12);
    return font;
}

void LogEntryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const LogEntry *entry = entryFor(index);
    if (!entry) {
        return;
    }
    using platform::Colors;
    painter->save();
    if (option.state & QStyle::State_Selected) {
        QColor highlight = Colors::named(Colors::Tint);
        // The translucent highlight is filled before any text is drawn, so it lies behind the
        // words.
        highlight.setAlphaF(0.15f);
        painter->fillRect(option.rect, highlight);
    }
    const QFont font = rowFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    int x = option.rect.x() + horizontalPadding;
    const int y = option.rect.y() + verticalPadding;
    // Draws one cell and moves x on to the next, so the order of the calls is the order of the
    // columns. In a row starting at 0 they begin at 16, 16 + 110 + 8 = 134 and 134 + 60 + 8 = 202.
    auto column = [&](const QString &text, int width, const QColor &color) {
        painter->setPen(color);
        painter->drawText(QRect(x, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, width));
        x += width + spacing;
    };
    column(rowTime(entry->timestamp), timeWidth, Colors::named(Colors::SecondaryLabel));
    column(DebugLogExport::levelWord(entry->level), levelWidth, levelColor(entry->level));
    column(entry->category, categoryWidth, Colors::named(Colors::SecondaryLabel));
    painter->setPen(Colors::named(Colors::Label));
    // Undoes the sum in sizeHint: with a line height of 15 and a message 45 high, the row is 2 +
    // 15 + 8 + 45 = 70 high, and 70 - 15 - 8 - 2 leaves 45 here.
    const QRect messageRect(option.rect.x() + horizontalPadding, y + lineHeight + spacing,
                            messageWidth(option),
                            option.rect.height() - lineHeight - spacing - 2 * verticalPadding);
    painter->drawText(messageRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, entry->message);
    painter->restore();
}

QSize LogEntryRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const LogEntry *entry = entryFor(index);
    const QFontMetrics metrics(rowFont());
    const int width = messageWidth(option);
    // The height of 100000 is just a generous bound, so that the width alone decides how the
    // message wraps.
    const int messageHeight = entry
        ? metrics
              .boundingRect(QRect(0, 0, width, 100000),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, entry->message)
              .height()
        : metrics.height();
    // The larger of the two heights keeps room for one line when the message is empty.
    return {option.rect.width(),
            2 * verticalPadding + metrics.height() + spacing
                + qMax(messageHeight, metrics.height())};
}

} // namespace quillary
