#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The type identifiers a pasteboard representation is keyed by, and the clipboard MIME types
// each one is offered and found under.
class PasteboardType
{
public:
    static QString utf8PlainText() { return QStringLiteral("public.utf8-plain-text"); }
    static QString html() { return QStringLiteral("public.html"); }
    static QString rtf() { return QStringLiteral("public.rtf"); }
    static QString flatRtfd() { return QStringLiteral("com.apple.flat-rtfd"); }
    static QString png() { return QStringLiteral("public.png"); }

    // The MIME types a representation is offered under, most specific first; empty for an
    // identifier the clipboard has no form for.
    static QStringList mimeTypes(const QString &identifier);
    // The identifier a clipboard MIME type belongs to; none for a MIME type of no known
    // representation.
    static std::optional<QString> identifier(const QString &mimeType);
};

} // namespace platform
