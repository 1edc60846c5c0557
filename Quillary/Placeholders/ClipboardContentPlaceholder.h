#pragma once

#include "Quillary/Placeholders/TextTransformation.h"
#include "Quillary/Placeholders/TransformablePlaceholder.h"

#include "Platform/Pasteboard/Pasteboard.h"

#include <QByteArray>

#include <functional>

namespace quillary {

// "clipboard": the text on the general pasteboard, optionally transformed.
class ClipboardContentPlaceholder : public TransformablePlaceholder
{
public:
    // Asked at each use, so the board is only reached when a token is resolved (the system board
    // needs the GUI application and the main thread).
    using PasteboardSource = std::function<platform::Pasteboard &()>;

    explicit ClipboardContentPlaceholder(PasteboardSource pasteboard,
                                         PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("clipboard"); }
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;

    // The pasteboard's image as PNG bytes; none when it holds no PNG image. The resolver puts it
    // in place of a bare "{@clipboard@}" when the board has no text.
    std::optional<QByteArray> imagePng() const;
    // The same image as base64 text, the form a plain-text snippet receives.
    std::optional<QString> imageText() const;

    // The pasteboard text with the transformation applied, untrimmed; the no-text marker when the
    // board holds no text.
    static QString clipboardText(const platform::Pasteboard &pasteboard,
                                 TextTransformation transformation, const QString &noTextMarker);

private:
    PasteboardSource m_pasteboard;
};

} // namespace quillary
