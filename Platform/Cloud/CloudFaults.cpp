/*
 * Keeps lists of planned faults and answers from them when the cloud layer asks. Tests fill the
 * lists; check() then throws for a whole call, while recordFault(), pageMaximum() and
 * takeKeptChangeTag() only report what the caller has to imitate. Faults with a count are used up
 * as they strike, so the order of calls matters, and reset() drops everything, the unreachable
 * flag included.
 */
#include "Platform/Cloud/CloudFaults.h"

#include <algorithm>

namespace platform {

void CloudFaults::failCalls(Call call, CloudError::Code code, std::optional<DatabaseScope> scope,
                            std::optional<QString> zoneName, int times, int passing)
{
    m_calls.push_back({call, code, scope, std::move(zoneName), times, passing});
}

void CloudFaults::failRecordInQueries(const QString &recordName, CloudError::Code code)
{
    m_records.emplace_back(recordName, code);
}

void CloudFaults::keepChangeTagOnSave(const QString &recordType, int times)
{
    m_keptTags.emplace_back(recordType, times);
}

void CloudFaults::reset()
{
    *this = CloudFaults();
}

void CloudFaults::check(Call call, DatabaseScope scope, const std::vector<QString> &zoneNames)
{
    if (m_unreachable) {
        throw CloudError(CloudError::Code::networkUnavailable,
                         QStringLiteral("the cloud server cannot be reached (injected)"));
    }
    // The first matching entry decides and ends the search, even when it lets the call through.
    // With passing 1 and times 2, the first call passes, the second and third throw, and the
    // fourth finds the entry gone.
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
        if (it->call != call || (it->scope && *it->scope != scope)
            || (it->zoneName
                && std::find(zoneNames.begin(), zoneNames.end(), *it->zoneName)
                    == zoneNames.end())) {
            continue;
        }
        if (it->passing > 0) {
            --it->passing;
            return;
        }
        // Copied out first, since erasing the entry below invalidates the iterator.
        const CloudError::Code code = it->code;
        if (it->times > 0 && --it->times == 0) {
            m_calls.erase(it);
        }
        throw CloudError(code, QStringLiteral("injected failure"));
    }
}

std::optional<CloudError::Code> CloudFaults::recordFault(const QString &recordName) const
{
    for (const auto &[name, code] : m_records) {
        if (name == recordName) {
            return code;
        }
    }
    return std::nullopt;
}

int CloudFaults::pageMaximum(int normal) const
{
    // Can only shrink a page: with a normal size of 400, a setting of 0 gives 1 and 5000 gives
    // 400.
    return m_pageMaximum ? std::clamp(*m_pageMaximum, 1, normal) : normal;
}

bool CloudFaults::takeKeptChangeTag(const QString &recordType)
{
    for (auto it = m_keptTags.begin(); it != m_keptTags.end(); ++it) {
        if (it->first == recordType) {
            if (--it->second <= 0) {
                m_keptTags.erase(it);
            }
            return true;
        }
    }
    return false;
}

} // namespace platform
