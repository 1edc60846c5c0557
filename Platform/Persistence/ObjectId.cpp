/*
 * Builds object IDs and converts them to and from their URI text. Permanent IDs carry a store and
 * a row, temporary ones a number from a counter shared by the whole process. Parsing rebuilds the
 * same fields that the two factories set, and ordering and hashing use all of them.
 */
#include "Platform/Persistence/ObjectId.h"

#include "Platform/Persistence/ManagedObjectModel.h"

#include <QRegularExpression>

#include <atomic>
#include <tuple>

namespace platform {

namespace {

// The pattern in fromUri() spells this prefix out again, so the two must change together.
const QString kScheme = QStringLiteral("x-quillary-store://");
const QString kTemporaryStore = QStringLiteral("temporary");

std::atomic<qint64> g_nextTemporary {1};

} // namespace

ObjectId ObjectId::permanent(QString storeIdentifier, QString entityName, qint64 rowId)
{
    ObjectId id;
    id.m_storeIdentifier = std::move(storeIdentifier);
    id.m_entityName = std::move(entityName);
    id.m_rowId = rowId;
    return id;
}

ObjectId ObjectId::temporary(QString entityName)
{
    ObjectId id;
    id.m_entityName = std::move(entityName);
    // The atomic increment gives each caller its own number, even when several threads insert at
    // once.
    id.m_rowId = g_nextTemporary.fetch_add(1);
    id.m_temporary = true;
    return id;
}

QString ObjectId::uri() const
{
    if (m_temporary) {
        return kScheme + kTemporaryStore + QLatin1Char('/') + m_entityName + QStringLiteral("/t")
            + QString::number(m_rowId);
    }
    return kScheme + m_storeIdentifier + QLatin1Char('/') + m_entityName + QStringLiteral("/p")
        + QString::number(m_rowId);
}

std::optional<ObjectId> ObjectId::fromUri(const QString &uri)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^x-quillary-store://([A-Za-z0-9-]+)/([A-Za-z][A-Za-z0-9_]*)/([pt])([1-9][0-9]{0,18})$"));
    const QRegularExpressionMatch match = pattern.match(uri);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 row = match.captured(4).toLongLong(&ok);
    // Nineteen digits can still be too large: 9223372036854775807 converts, 9999999999999999999
    // matches the pattern but overflows qint64.
    if (!ok) {
        return std::nullopt;
    }
    const bool temporary = match.captured(3) == QStringLiteral("t");
    // The store part and the letter must agree: temporary goes with t, any other store with p. A
    // mix such as temporary/Note/p5 is refused.
    if (temporary != (match.captured(1) == kTemporaryStore)) {
        return std::nullopt;
    }
    ObjectId id;
    // The word temporary is only a marker in the text. Leaving the store unset, as temporary()
    // does, makes the parsed ID equal to the one that was written.
    id.m_storeIdentifier = temporary ? QString() : match.captured(1);
    id.m_entityName = match.captured(2);
    id.m_rowId = row;
    id.m_temporary = temporary;
    return id;
}

bool ObjectId::operator<(const ObjectId &other) const
{
    // False sorts before true, so permanent IDs come ahead of temporary ones.
    return std::tie(m_temporary, m_storeIdentifier, m_entityName, m_rowId)
        < std::tie(other.m_temporary, other.m_storeIdentifier, other.m_entityName, other.m_rowId);
}

size_t qHash(const ObjectId &id, size_t seed) noexcept
{
    // Covers the fields that operator== compares; equal IDs must hash alike or hash lookups would
    // miss them.
    return qHashMulti(seed, id.storeIdentifier(), id.entityName(), id.rowId(), id.isTemporary());
}

} // namespace platform
