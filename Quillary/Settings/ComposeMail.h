#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace platform {
class SchemeHandlers;
class ViewController;
} // namespace platform

namespace quillary {

// Writes an e-mail to `to`. The desktop has no mail composer of its own, so the mail always goes
// to a mail program as a compose link: the first of the known programs' links whose scheme the
// desktop can open, else "mailto:". When no link can be handed on (no mail program), the
// failed-send alert shows on the presenter (the key window's root without one). Plain-text body.
void composeMail(platform::ViewController *presenter, const QString &to, const QString &subject,
                 const QString &body);
// The same with the desktop's handlers given, for tests.
void composeMail(platform::ViewController *presenter, const QString &to, const QString &subject,
                 const QString &body, platform::SchemeHandlers &handlers);

// The compose links, in the order they are tried; the last is the "mailto:" link. Subject and body
// are percent-encoded as query values (UTF-8; only letters, digits and "-._~" stay as they are),
// so "&", "=", "+", "#" and "%" keep their meaning as text. In the "mailto:" link the body's line
// breaks are CRLF, as RFC 6068 asks. The address is used as given.
QStringList mailComposeLinks(const QString &to, const QString &subject, const QString &body);

// The link composeMail hands on: the first of the programs' links that is a valid URL and whose
// scheme the handlers can open, else the "mailto:" link; nothing when that is not a valid URL.
std::optional<QUrl> mailFallbackUrl(const QString &to, const QString &subject, const QString &body,
                                    platform::SchemeHandlers &handlers);

// One value of a compose link's query, encoded as described above.
QString encodeMailQueryValue(const QString &value);

} // namespace quillary
