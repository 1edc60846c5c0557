#pragma once

#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"

namespace quillary {

// "clipboard-history": a slot of the clipboard history. There is no history to read, so only
// slot 1, the current pasteboard text, gives text; the other slots give a marker.
class ClipboardHistoryPlaceholder : public BasePlaceholder
{
public:
    static constexpr qint64 maximumSlot = 10;
    static inline const QString missingSlotMarker = QStringLiteral("#MISSING SLOT PARAMETER#");
    static inline const QString onlySlotOneMarker
        = QStringLiteral("#ONLY SLOT 1 IS SUPPORTED ON iOS#");

    explicit ClipboardHistoryPlaceholder(ClipboardContentPlaceholder::PasteboardSource pasteboard,
                                         PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("clipboard-history"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
    // "<label> (#<slot as written>)", "?" for a missing slot.
    QString title(const QString &encoded) const override;
    // A slot, when given, must be a whole number from 1 to 10.
    void validate(const PlaceholderValues &values) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;

private:
    ClipboardContentPlaceholder::PasteboardSource m_pasteboard;
};

} // namespace quillary
