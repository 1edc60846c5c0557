/*
 * Fills the shared snippets repository with a small fixed library and finds the id of a seeded
 * snippet by its name. seedLibrary has to run before seededSnippetId can find anything, since the
 * lookup reads the repository and not a list kept here. Ids, dates and use counts are worked out
 * from each snippet's index, so they come out the same on each run. The one rich-text snippet is
 * put together in code, with its image drawn on the spot.
 */
#include "Screenshots/SeedLibrary.h"

#include "Platform/RichText/AttributedString.h"
#include "Platform/Text/TextUtils.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Store/SnippetEntity.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace screenshots {

namespace {

using quillary::HighlighterSyntax;
using quillary::SnippetEntity;

// A moment in March 2026, in UTC. day must be 1 to 31 and hour 0 to 23, or the QDateTime is
// invalid.
QDateTime fixedDate(int day, int hour)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0), Qt::UTC);
}

SnippetEntity makeSnippet(int index, const QString &name, HighlighterSyntax syntax,
                          const QString &templateText, const std::optional<QString> &collection,
                          const QStringList &tags)
{
    SnippetEntity entity;
    // The index is padded with zeros to 12 decimal digits: 7 gives
    // 00000000-0000-4000-8000-000000000007. Two snippets with the same index would get the same
    // id.
    entity.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(index, 12, 10, QLatin1Char('0'));
    entity.name = name;
    entity.lowercasedName = platform::TextUtils::lowercased(name);
    entity.syntax = syntax;
    entity.storedTemplate = templateText;
    // Derived from the template and the syntax together, so it has to be worked out again if
    // either of them changes.
    entity.storedTemplatePlainText = SnippetEntity::derivePlainText(templateText, syntax);
    entity.collection = collection;
    // An empty list is not stored, so a snippet without tags keeps the entity's own initial value.
    if (!tags.isEmpty()) {
        entity.tags = tags;
    }
    // Index 7 is created on 8 March at 9:00, updated that day at 15:00, last used on 20 March at
    // 15:00 and counted 21 times. A higher index means a later creation date. Up to index 18 the
    // last use falls after the update; from 31 on, the day would run past the end of March. The
    // remainder keeps the hour of last use between 8 and 17.
    entity.createdAt = fixedDate(1 + index, 9);
    entity.lastUpdateAt = fixedDate(1 + index, 15);
    entity.lastUsedAt = fixedDate(20, 8 + index % 10);
    entity.resolveCounter = index * 3;
    return entity;
}

QByteArray swatchPng()
{
    QImage image(96, 64, QImage::Format_ARGB32);
    // Sets each pixel before the disc is painted, as a new QImage starts with undefined contents.
    image.fill(QColor(0x5B, 0x5F, 0xC7));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF4, 0xB9, 0x42));
    painter.drawEllipse(QRectF(12, 12, 40, 40));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds text with a bold token, an underlined word and an image, then encodes it into the string
// form a template is stored in.
QString richTemplate()
{
    platform::TextAttributes plain;
    plain.fontFamily = QStringLiteral("Helvetica");
    plain.fontSize = 14;
    // bold and underlined start as copies of plain, so they share its font and size and differ in
    // one attribute each. A change to plain has to come before these copies.
    platform::TextAttributes bold = plain;
    bold.bold = true;
    platform::TextAttributes underlined = plain;
    underlined.underline = true;

    platform::AttributedString text(QStringLiteral("Thanks for your order, "), plain);
    // The whole token goes in as one run, so no change of format falls between its opening and
    // closing marks.
    text.append(QStringLiteral("{@text|Customer@}"), bold);
    text.append(QStringLiteral("!\nYour parcel ships "), plain);
    text.append(QStringLiteral("tomorrow"), underlined);
    text.append(QStringLiteral(".\n"), plain);
    platform::TextAttachment image;
    image.contents = swatchPng();
    // Has to agree with the format swatchPng saves in.
    image.fileType = platform::TextAttachment::pngType;
    image.fileName = QStringLiteral("logo.png");
    text.append(platform::AttributedString::fromAttachment(image, plain));
    // If the encoding gives no result, the template falls back to the bare characters, without
    // bold, underline or font.
    return quillary::encodeRichText(text).value_or(text.string());
}

} // namespace

void seedLibrary()
{
    const QString work = QStringLiteral("Work");
    // Qt's buttons and menus read a single & as the mark of a shortcut key, so this name shows up
    // any place that puts it in such a text unescaped.
    const QString research = QStringLiteral("R&D");
    const QString personal = QStringLiteral("Personal");
    // The numbers 1 to 8 must stay distinct, as they become the ids. Some names are used
    // elsewhere: the code view scene looks up `Order confirmation`, and the keyboard settings
    // scene starts in the collection `Work`. The last snippet has neither a collection nor tags,
    // so the library also holds that case.
    std::vector<SnippetEntity> snippets {
        makeSnippet(1, QStringLiteral("Weekly status"), HighlighterSyntax::plaintext,
                    QStringLiteral("Hi {@text|Name@},\n\nThis week: {@multiline-text|Highlights@}\n"
                                   "{@if|Name == Sam@}Thanks for the review!{@endif@}\n"
                                   "Due {@date|Due|dd.MM.yyyy@}"),
                    work, {QStringLiteral("report"), QStringLiteral("team")}),
        makeSnippet(2, QStringLiteral("Fetch with retry"), HighlighterSyntax::javascript,
                    QStringLiteral("// Retries a request {@text|Attempts@} times\n"
                                   "async function fetchWithRetry(url, tries = 3) {\n"
                                   "  for (let i = 0; i < tries; i++) {\n"
                                   "    const response = await fetch(url);\n"
                                   "    if (response.ok) return response.json();\n"
                                   "  }\n"
                                   "  throw new Error(\"Gave up on \" + url);\n"
                                   "}\n"),
                    research, {QStringLiteral("web"), QStringLiteral("async")}),
        makeSnippet(3, QStringLiteral("Top customers"), HighlighterSyntax::sql,
                    QStringLiteral("SELECT name, SUM(total) AS spent\nFROM orders\n"
                                   "WHERE placed_at >= '{@date|Since|yyyy-MM-dd@}'\n"
                                   "GROUP BY name\nORDER BY spent DESC\nLIMIT 10;"),
                    research, {QStringLiteral("reports")}),
        makeSnippet(4, QStringLiteral("Dataclass"), HighlighterSyntax::python,
                    QStringLiteral("from dataclasses import dataclass\n\n@dataclass\n"
                                   "class {@text|Name@}:\n    \"\"\"{@text|Summary@}\"\"\"\n"
                                   "    id: int\n    title: str = \"\"\n"),
                    research, {QStringLiteral("python")}),
        makeSnippet(5, QStringLiteral("Release notes"), HighlighterSyntax::markdown,
                    QStringLiteral("# Release {@text|Version@}\n\n"
                                   "- {@selectable|Area|Editor,Sync,Library@}: "
                                   "{@text|Change@}\n- Thanks to **everyone** who tested.\n"),
                    work, {QStringLiteral("release")}),
        makeSnippet(6, QStringLiteral("Landing page"), HighlighterSyntax::html,
                    QStringLiteral("<section class=\"hero\">\n  <h1>{@text|Headline@}</h1>\n"
                                   "  <p>Café &amp; bakery, since 1998</p>\n</section>\n"),
                    work, {QStringLiteral("web")}),
        makeSnippet(7, QStringLiteral("Order confirmation"), HighlighterSyntax::richText,
                    richTemplate(), personal, {QStringLiteral("customers")}),
        makeSnippet(8, QStringLiteral("Signature"), HighlighterSyntax::plaintext,
                    QStringLiteral("Best regards,\nAlex Morgan\n{@clipboard@}"), std::nullopt, {}),
    };
    quillary::AppDependencies::shared().snippetsRepository().insert(snippets, true);
}

// Matches the whole name, case included, and returns the first hit. A name that is not in the
// repository gives an empty string, which the caller has to expect.
QString seededSnippetId(const QString &name)
{
    for (const SnippetEntity &snippet :
         quillary::AppDependencies::shared().snippetsRepository().allSnippets()) {
        if (snippet.name == name) {
            return snippet.id;
        }
    }
    return {};
}

} // namespace screenshots
