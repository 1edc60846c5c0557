#include "Quillary/Placeholders/PlaceholderRegex.h"

#include <QHash>
#include <QMutex>

namespace quillary {

namespace {

QString buildPattern(const QStringList &types, const std::optional<QString> &suffix)
{
    QStringList escaped;
    escaped.reserve(types.size());
    for (const QString &type : types) {
        escaped.append(platform::Regex::escapedPattern(type));
    }
    QString pattern = platform::Regex::escapedPattern(QStringLiteral("{@"));
    pattern += QStringLiteral("(?<content>(");
    pattern += escaped.join(QLatin1Char('|'));
    pattern += QLatin1Char(')');
    if (suffix) {
        pattern += *suffix;
    }
    pattern += QStringLiteral("((?!") + platform::Regex::escapedPattern(QStringLiteral("@}"))
        + QStringLiteral(").)*)");
    pattern += platform::Regex::escapedPattern(QStringLiteral("@}"));
    return pattern;
}

} // namespace

std::optional<PlaceholderPattern> placeholderRegex(const QStringList &types,
                                                   const std::optional<QString> &suffix)
{
    const QString pattern = buildPattern(types, suffix);

    static QMutex mutex;
    // Suffixes carry user text (reference names), so the cache is bounded.
    static QHash<QString, std::optional<PlaceholderPattern>> cache;
    {
        QMutexLocker lock(&mutex);
        const auto found = cache.constFind(pattern);
        if (found != cache.constEnd()) {
            return *found;
        }
    }
    std::optional<PlaceholderPattern> compiled;
    if (std::optional<platform::Regex> regex
        = platform::Regex::compile(pattern, platform::Regex::CaseInsensitive)) {
        compiled.emplace(std::move(*regex));
    }
    QMutexLocker lock(&mutex);
    if (cache.size() > 512) {
        cache.clear();
    }
    cache.insert(pattern, compiled);
    return compiled;
}

} // namespace quillary
