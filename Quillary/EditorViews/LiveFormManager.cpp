/*
 * Finds the tokens of a text with one pattern and owns a chip for each token the factory accepts.
 * Placeholders have to be set first, then a text scanned, then the tags rebuilt, since rebuilding
 * cuts each token out of the cached text by the scanned ranges.
 */
#include "Quillary/EditorViews/LiveFormManager.h"

#include "Quillary/Placeholders/PlaceholderRegex.h"

namespace quillary {

LiveFormManager::LiveFormManager(std::unique_ptr<LiveFormTagFactoryProtocol> factory)
    : m_factory(std::move(factory))
{ }

void LiveFormManager::setPlaceholders(const std::vector<PlaceholderPrototype> &placeholders)
{
    QStringList kinds;
    for (const PlaceholderPrototype &prototype : placeholders) {
        if (prototype) {
            kinds.append(prototype->token());
        }
    }
    // The factory makes the chips for these two kinds itself, so they need no prototype, but the
    // pattern still has to find them.
    kinds << QStringLiteral("key") << QStringLiteral("cursor");
    m_placeholdersRegExp = placeholderRegex(kinds);
    m_factory->setPlaceholders(placeholders);
}

void LiveFormManager::scan(const QString &text)
{
    m_placeholdersLocations.clear();
    // The text is kept even without a pattern, so the cache matches the last scan.
    m_cachedText = text;
    if (!m_placeholdersRegExp) {
        return;
    }
    for (const platform::RegexMatch &match : m_placeholdersRegExp->allMatches(text)) {
        m_placeholdersLocations.push_back(match.range());
    }
}

void LiveFormManager::rebuildTags(const std::function<QFont(qsizetype)> &fontAt)
{
    removeTags();
    for (const platform::TextRange &range : m_placeholdersLocations) {
        if (range.end() > m_cachedText.size()) {
            continue;
        }
        placeTag(m_cachedText.mid(range.start, range.length), range.start, fontAt(range.start));
    }
}

bool LiveFormManager::placeTag(const QString &encoded, qsizetype at, const QFont &font)
{
    std::unique_ptr<TagView> tag = m_factory->makeTag(encoded);
    // A refused token keeps its scanned range but has no entry here, which the delegate shows as a
    // gap.
    if (!tag) {
        return false;
    }
    tag->apply(font);
    m_tagAtChar[at] = std::move(tag);
    return true;
}

const TagView *LiveFormManager::tagAt(qsizetype index) const
{
    // The map keeps ownership; the pointer is good until the tags are removed or rebuilt.
    const auto found = m_tagAtChar.find(index);
    return found == m_tagAtChar.end() ? nullptr : found->second.get();
}

} // namespace quillary
