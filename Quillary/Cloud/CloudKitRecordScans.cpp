/*
 * Reads snippet and share records straight from the cloud databases and turns the replies into
 * titles, record lists or a probe result. fetchTitles and fetchSnippetRecords go through
 * allRecords, which follows the query cursor page by page, while cloudSnippetProbe asks for a
 * single record itself. The title queries overlap and gather their answers in one TitleMap,
 * guarded by its mutex. Failures part ways here: a title query swallows its own and leaves its
 * zone unanswered, fetchSnippetRecords lets them through, and the probe wraps them in its result.
 */
#include "Quillary/Cloud/CloudKitRecordScans.h"

#include "Quillary/Foundation/AppLogger.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudDatabase.h"
#include "Platform/Cloud/CloudError.h"

#include <functional>
#include <mutex>
#include <optional>

namespace quillary {

using platform::CloudDatabase;
using platform::Query;
using platform::QueryResult;
using platform::Record;
using platform::RecordZoneId;

QString CloudSnippetRecordKeys::recordType()
{
    return QStringLiteral("CD_DbSnippet");
}

QString CloudSnippetRecordKeys::id()
{
    return QStringLiteral("CD_id");
}

QString CloudSnippetRecordKeys::name()
{
    return QStringLiteral("CD_name");
}

QString CloudSnippetRecordKeys::lastUpdateAt()
{
    return QStringLiteral("CD_lastUpdateAt");
}

bool RecordZoneIdLess::operator()(const RecordZoneId &a, const RecordZoneId &b) const
{
    // The owner decides and the zone name only breaks ties, so ("a", "z2") sorts before ("b",
    // "z1"). Two ids are the same key only when both strings match exactly, case included.
    const int owners = QString::compare(a.ownerName, b.ownerName);
    return owners != 0 ? owners < 0 : QString::compare(a.zoneName, b.zoneName) < 0;
}

bool ShareTitles::answered(const platform::Share &share) const
{
    // One flag is enough for own shares because the private query is sent without a zone; a share
    // of someone else needs its exact zone id among the answered ones.
    return isOwnedByCurrentUser(share) ? privateDatabaseAnswered
                                       : answeredSharedZones.count(share.zoneId()) > 0;
}

bool isOwnedByCurrentUser(const platform::Share &share)
{
    return share.currentUserParticipant == share.owner;
}

namespace {

// Every record of a query, following the cursor to the last page; records that failed alone are
// left out. Throws the first page error. morePages runs once, after the first page, when more
// follow.
QCoro::Task<std::vector<Record>> allRecords(CloudDatabase &database, Query query,
                                            std::optional<RecordZoneId> zone, QStringList keys,
                                            std::function<void()> morePages = {})
{
    std::vector<Record> records;
    QueryResult page = co_await database.perform(std::move(query), std::move(zone), keys,
                                                 CloudDatabase::pageMaximum);
    // collectTitles passes no callback, and calling an empty std::function would throw, hence the
    // test.
    if (page.cursor && morePages) {
        morePages();
    }
    for (;;) {
        for (auto &result : page.results) {
            if (result.record && !result.error) {
                records.push_back(std::move(*result.record));
            }
        }
        if (!page.cursor) {
            break;
        }
        // Three pages mean two passes through this line. An error here leaves the coroutine and
        // drops the records gathered so far, so a caller gets the full list or the exception.
        page = co_await database.perform(std::move(*page.cursor));
    }
    co_return records;
}

// Where the title queries meet: each holds a shared_ptr to it, and the lock must be held for every
// access to the answer.
struct TitleMap
{
    std::mutex lock;
    ShareTitles answer;
};

// One title query; its titles enter the map only once every page has answered, so a failure
// half way leaves the zone unanswered rather than partly read.
QCoro::Task<void> collectTitles(CloudDatabase &database, std::optional<RecordZoneId> zone,
                                std::shared_ptr<TitleMap> map)
{
    const QString titleKey = platform::Share::shareTitleKey();
    const QStringList keys(titleKey);
    std::vector<Record> records;
    try {
        records = co_await allRecords(database, Query(platform::Share::recordType()), zone, keys);
    } catch (const std::exception &) {
        // An exception that left here would be rethrown by the co_await in fetchTitles and cost
        // the caller the titles of all other zones.
        co_return;
    }
    // Taken after the last await, so the mutex is never held across a suspension.
    const std::lock_guard<std::mutex> guard(map->lock);
    for (const Record &record : records) {
        if (const std::optional<QString> title = record.string(titleKey)) {
            // The key is the record's own zone, not the queried one, since the private query names
            // none and its records come from many zones. A later record of the same zone replaces
            // the title of an earlier one.
            map->answer.titles[record.recordId().zoneId] = *title;
        }
    }
    // The zone is marked even when no title was found; this is what tells "has no title" from
    // "could not be asked".
    if (zone) {
        map->answer.answeredSharedZones.insert(*zone);
    } else {
        map->answer.privateDatabaseAnswered = true;
    }
}

} // namespace

QCoro::Task<ShareTitles> fetchTitles(platform::CloudContainer &container,
                                     std::vector<platform::Share> shares)
{
    auto map = std::make_shared<TitleMap>();
    // Tasks start at once and wait on the server side by side; they are awaited only after all
    // of them have been sent.
    std::vector<QCoro::Task<void>> queries;
    queries.push_back(collectTitles(container.privateCloudDatabase(), std::nullopt, map));
    std::set<RecordZoneId, RecordZoneIdLess> asked;
    for (const platform::Share &share : shares) {
        // The second member of insert's result is true only for a zone not seen before, so two
        // shares in one zone cause one query. Own shares are skipped because the private query
        // covers them.
        if (!isOwnedByCurrentUser(share) && asked.insert(share.zoneId()).second) {
            queries.push_back(collectTitles(container.sharedCloudDatabase(), share.zoneId(), map));
        }
    }
    for (auto &query : queries) {
        co_await std::move(query);
    }
    ShareTitles answer;
    {
        const std::lock_guard<std::mutex> guard(map->lock);
        answer = map->answer;
    }
    co_return answer;
}

QCoro::Task<std::vector<Record>> fetchSnippetRecords(platform::CloudContainer &container,
                                                     RecordZoneId zone, bool shared)
{
    CloudDatabase &database
        = shared ? container.sharedCloudDatabase() : container.privateCloudDatabase();
    // (Lists are made before the awaits: GCC 12 rejects braced lists inside co_await.)
    const QStringList keys = QStringList()
        << CloudSnippetRecordKeys::id() << CloudSnippetRecordKeys::name();
    std::function<void()> morePages = [] {
        AppLogger::cloud().info(
            QStringLiteral("More results detected - will continue with the cursor"));
    };
    std::vector<Record> records
        = co_await allRecords(database, Query(CloudSnippetRecordKeys::recordType()),
                              std::move(zone), keys, std::move(morePages));
    // Reached only when every page has answered; records that failed alone are missing from this
    // count.
    AppLogger::cloud().info(QStringLiteral("Detected ") + QString::number(records.size())
                            + QStringLiteral(" snippets in the zone"));
    co_return records;
}

QCoro::Task<CloudSnippetProbeResult> cloudSnippetProbe(platform::CloudContainer &container)
{
    if (!container.isConfigured()) {
        co_return CloudSnippetProbeResult::success(std::nullopt);
    }
    const QStringList keys = QStringList()
        << CloudSnippetRecordKeys::name() << CloudSnippetRecordKeys::lastUpdateAt();
    const Query newestFirst(CloudSnippetRecordKeys::recordType(),
                            CloudSnippetRecordKeys::lastUpdateAt(), false);
    const RecordZoneId mirror(RecordZoneId {RecordZoneId::mirroringZoneName()});
    QueryResult answer;
    try {
        answer = co_await container.privateCloudDatabase().perform(newestFirst, mirror, keys, 1);
    } catch (const platform::CloudError &error) {
        // The mirroring makes its zone with the first snippet it sends; before that the user's
        // cloud simply holds none.
        if (error.code() == platform::CloudError::Code::zoneNotFound) {
            co_return CloudSnippetProbeResult::success(std::nullopt);
        }
        // The current exception is kept as it is, so the caller can still rethrow it with its
        // original type.
        co_return CloudSnippetProbeResult::failure(std::current_exception());
    } catch (...) {
        co_return CloudSnippetProbeResult::failure(std::current_exception());
    }
    if (answer.results.empty()) {
        co_return CloudSnippetProbeResult::success(std::nullopt);
    }
    const platform::RecordResult &first = answer.results.front();
    // The query can succeed while its one record failed. allRecords skips such a record, but
    // skipping it here would make the cloud look empty, so it becomes a failure.
    if (first.error || !first.record) {
        co_return CloudSnippetProbeResult::failure(std::make_exception_ptr(
            first.error ? *first.error
                        : platform::CloudError(platform::CloudError::Code::internalError,
                                               QStringLiteral("a result without a record"))));
    }
    // A record without a name still counts as a found snippet.
    co_return CloudSnippetProbeResult::success(
        CloudSnippetProbeRecord {first.record->string(CloudSnippetRecordKeys::name()),
                                 first.record->date(CloudSnippetRecordKeys::lastUpdateAt())});
}

} // namespace quillary
