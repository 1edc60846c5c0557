#pragma once

#include "Actionpane/ExtensionContext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace actionpane {

// The largest input the share entry reads: a snippet is text someone means to reuse, and the
// bound keeps an endless source (/dev/zero, a runaway pipe) from filling the memory.
inline constexpr qint64 maxInputBytes = 16 * 1024 * 1024;

// What the command line offers: --text, the paths or file URIs a file manager passes (only the
// first counts), else standard input when it is not a terminal.
struct CommandLineInput
{
    std::optional<QString> text;
    QStringList arguments;
    bool standardInputIsTerminal = true;
    // Opens standard input for reading on the loading thread; the process's own by default.
    std::function<std::unique_ptr<QIODevice>()> openStandardInput;
};

// The request made from the command line: one item with one attachment, or why there is none.
struct ShareRequest
{
    enum class Outcome { share, usageError, readError };
    Outcome outcome = Outcome::share;
    std::shared_ptr<ExtensionContext> context;
    QString message;
};

ShareRequest makeShareRequest(const CommandLineInput &input);

// Reads the device in bounded steps. Fails with a message past `limit` bytes or on a read error;
// `source` names the input in the message.
std::optional<QByteArray> readBounded(QIODevice &device, qint64 limit, const QString &source,
                                      QString *error);
// UTF-8 (a byte-order mark is dropped), or UTF-16 with a byte-order mark; anything else fails.
std::optional<QString> decodeSharedText(const QByteArray &bytes, const QString &source,
                                        QString *error);

} // namespace actionpane
