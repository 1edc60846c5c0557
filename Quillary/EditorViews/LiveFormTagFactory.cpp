/*
 * Chooses label, colour and icon for a token's chip. The key and cursor tokens are recognised by
 * their prefix; other tokens go to the first prototype that matches, which supplies the label and
 * icon. A token nobody matches gets no chip.
 */
#include "Quillary/EditorViews/LiveFormTagFactory.h"

#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/DecimalInteger.h"
#include "Quillary/Placeholders/PlaceholderType.h"

#include <map>

namespace quillary {

namespace {

// The first piece is dropped and the rest are parameters: the first is the key's name, the third a
// repeat count. Parameters "tab", "x", "3" give "Key: tab (3)". A missing name shows as "?", and a
// count that is missing, below 2 or not a number adds nothing.
QString keyLabel(const QString &encoded)
{
    const QStringList pieces = splitPlaceholderComponents(encoded, QStringLiteral("key"));
    const QStringList parameters = pieces.mid(1);
    QString label = QStringLiteral("Key: ")
        + (parameters.isEmpty() ? QStringLiteral("?") : parameters.first());
    const QString count = parameters.size() > 2 ? parameters.at(2) : QStringLiteral("1");
    if (const std::optional<qint64> n = parseDecimalInteger(count); n && *n >= 2) {
        label += QStringLiteral(" (%1)").arg(*n);
    }
    return label;
}

QString colorNameFor(const QString &token)
{
    // A token outside the known types gets the same colour as an ordinary one.
    const std::optional<PlaceholderType> type = placeholderType::fromRaw(token);
    if (!type) {
        return QStringLiteral("Tag");
    }
    switch (*type) {
    case PlaceholderType::conditionalIf:
    case PlaceholderType::conditionalElseIf:
    case PlaceholderType::conditionalElse:
    case PlaceholderType::conditionalEndIf:
        return QStringLiteral("IfTag");
    case PlaceholderType::note:
        return QStringLiteral("TagReadOnly");
    default:
        return QStringLiteral("Tag");
    }
}

} // namespace

QColor LiveFormTagFactory::color(const QString &assetName)
{
    // One asset object per name, as the catalogue expects them to live for the process.
    static std::map<QString, std::unique_ptr<ColorAsset>> assets;
    // The asset is created on first use and kept, but its colour is asked for anew on each call.
    auto found = assets.find(assetName);
    if (found == assets.end()) {
        found = assets.emplace(assetName, std::make_unique<ColorAsset>(assetName)).first;
    }
    return found->second->color();
}

std::unique_ptr<TagView> LiveFormTagFactory::makeTag(const QString &encoded) const
{
    // These prefix tests run before the prototypes, so a prototype cannot take over a token that
    // starts this way.
    if (encoded.startsWith(QLatin1String("{@key"))) {
        return std::make_unique<TagView>(encoded, keyLabel(encoded),
                                         color(QStringLiteral("KeyTag")),
                                         QStringLiteral("keyboard"));
    }
    if (encoded.startsWith(QLatin1String("{@cursor"))) {
        return std::make_unique<TagView>(encoded, QString(), color(QStringLiteral("CursorTag")),
                                         QStringLiteral("character.cursor.ibeam"));
    }
    // The order of the list decides when several prototypes match.
    for (const PlaceholderPrototype &prototype : m_placeholders) {
        if (!prototype || !prototype->matches(encoded)) {
            continue;
        }
        const FormFields fields = prototype->inputFields(encoded);
        // A token with input fields is labelled by its first field alone and gets the plain "Tag"
        // colour whatever its type; colorNameFor() is consulted only for tokens without fields.
        if (!fields.empty()) {
            return std::make_unique<TagView>(encoded, fields.front().configuration.title(),
                                             color(QStringLiteral("Tag")), prototype->iconName());
        }
        return std::make_unique<TagView>(encoded, prototype->title(encoded),
                                         color(colorNameFor(prototype->token())),
                                         prototype->iconName());
    }
    // placeTag() passes this on as false.
    return nullptr;
}

} // namespace quillary
