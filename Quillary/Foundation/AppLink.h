#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace quillary {

// The app's links, "quillary://HOST?KEY=VALUE…": every link the app makes is built here and every
// link it receives is read here, so what one side writes the other reads back exactly.
namespace appLink {

inline constexpr char scheme[] = "quillary";

// Percent-encodes all but the unreserved characters (letters, digits, "-", ".", "_", "~") of the
// UTF-8 text, so "&", "=", "+", "#" and "%" in a name or id stay part of the value for every
// reader of query strings.
QString encodedQueryValue(const QString &value);

QString snippet(const QString &id);
QString editSnippet(const QString &id);
QString newSnippet(bool fromClipboard);
QString collection(const QString &name);
// A public link: the object's id and the code that is part of its key.
QString sharedSnippet(const QString &id, const QString &code);
// The invitation link of a share, "quillary://share-invitation?token=…".
QString shareInvitation(const QString &token);

// A received link, split as written: QUrl lower-cases scheme and host, which must match exactly.
struct Parsed
{
    QString scheme;
    // None when the link has no authority part or an empty one.
    std::optional<QString> host;
    // The query's items in order, names and values percent-decoded ("+" stays "+"); an item
    // without "=" has no value.
    QList<QPair<QString, std::optional<QString>>> items;

    // The value of the first item of that name; none when there is no such item or its value is
    // missing or empty.
    std::optional<QString> firstValue(const QString &name) const;
};

// None when the text is no valid URL or has no scheme.
std::optional<Parsed> parse(const QString &text);

} // namespace appLink

} // namespace quillary
