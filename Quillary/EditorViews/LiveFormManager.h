#pragma once

#include "Platform/Text/TextRange.h"
#include "Quillary/EditorViews/LiveFormTagFactory.h"
#include "Quillary/Placeholders/PlaceholderPattern.h"

#include <QFont>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quillary {

// Finds a template's tokens and makes a chip for each. The tokens are those of the prototypes'
// kinds, then "key" and "cursor"; each chip is kept under the index of its token's first
// character. Drawing and layout are LiveFormLayoutManagerDelegate's.
class LiveFormManager
{
public:
    explicit LiveFormManager(std::unique_ptr<LiveFormTagFactoryProtocol> factory
                             = std::make_unique<LiveFormTagFactory>());

    void setPlaceholders(const std::vector<PlaceholderPrototype> &placeholders);
    // The ranges of every token in the text, in text order; none without a pattern.
    void scan(const QString &text);
    // A chip for each token found by the last scan, in the font that `fontAt` gives for the
    // token's first character.
    void rebuildTags(const std::function<QFont(qsizetype)> &fontAt);
    void removeTags() { m_tagAtChar.clear(); }
    // Makes and keeps the chip of one token; false when the token gets none.
    bool placeTag(const QString &encoded, qsizetype at, const QFont &font);

    const TagView *tagAt(qsizetype index) const;
    const std::vector<platform::TextRange> &placeholdersLocations() const
    {
        return m_placeholdersLocations;
    }
    const QString &cachedText() const { return m_cachedText; }
    const LiveFormTagFactoryProtocol &factory() const { return *m_factory; }

private:
    std::unique_ptr<LiveFormTagFactoryProtocol> m_factory;
    std::map<qsizetype, std::unique_ptr<TagView>> m_tagAtChar;
    std::optional<PlaceholderPattern> m_placeholdersRegExp;
    std::vector<platform::TextRange> m_placeholdersLocations;
    QString m_cachedText;
};

} // namespace quillary
