#include "Platform/RichText/HtmlReader.h"

#include "Platform/RichText/TextDocumentConversion.h"

#include <QGuiApplication>
#include <QTextDocument>

namespace platform {

std::optional<AttributedString> HtmlReader::read(const QString &html)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return std::nullopt;
    }
    QTextDocument document;
    document.setHtml(html);
    return TextDocumentConversion::toAttributedString(document);
}

} // namespace platform
