#pragma once

#include "Quillary/EditorViews/TagView.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"

#include <memory>
#include <vector>

namespace quillary {

class LiveFormTagFactoryProtocol
{
public:
    virtual ~LiveFormTagFactoryProtocol() = default;
    virtual std::unique_ptr<TagView> makeTag(const QString &encoded) const = 0;
    virtual const std::vector<PlaceholderPrototype> &placeholders() const = 0;
    virtual void setPlaceholders(std::vector<PlaceholderPrototype> placeholders) = 0;
};

// Makes the chip of one token: a keystroke ("Key: " and the key, with a repeat count), the
// cursor (an icon only), or a placeholder kind: the first input field's title for a kind the fill
// form asks for, the token's title for one resolved without input. None for a token that no
// prototype matches (an identifier in capitals, a word that only begins with a kind).
class LiveFormTagFactory : public LiveFormTagFactoryProtocol
{
public:
    std::unique_ptr<TagView> makeTag(const QString &encoded) const override;
    const std::vector<PlaceholderPrototype> &placeholders() const override
    {
        return m_placeholders;
    }
    void setPlaceholders(std::vector<PlaceholderPrototype> placeholders) override
    {
        m_placeholders = std::move(placeholders);
    }

    // The chip colours, by asset name.
    static QColor color(const QString &assetName);

private:
    std::vector<PlaceholderPrototype> m_placeholders;
};

} // namespace quillary
