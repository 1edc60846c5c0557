#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

#include <optional>

namespace platform {

// Reads HTML into attributed text through QTextDocument's HTML import. Images whose src is a
// data: URL become attachments; other images are dropped. Nothing is ever loaded from files or
// the network: no stylesheet, image or other resource a document names.
class HtmlReader
{
public:
    // QTextDocument's import costs time for every element times its depth, so a document of
    // nested elements takes quadratic time (16,000 nested spans take seconds). Documents nested
    // deeper are refused; real documents stay far below this.
    static constexpr int maximumNesting = 200;

    // None without a QGuiApplication, which QTextDocument needs for its fonts, and for a document
    // nested deeper than maximumNesting.
    static std::optional<AttributedString> read(const QString &html);

    // How deep the import would nest the document's elements, read the way QTextDocument parses
    // tags (comments skipped, a quoted attribute value is one word, "<br>", "<hr>", "<img>",
    // "<meta>" and self-closed tags hold nothing, a close tag closes what is inside its element,
    // rows and cells close the ones before them) and never less deep than it nests them;
    // counting stops past maximumNesting.
    static int nestingDepth(QStringView html);
};

} // namespace platform
