/*
 * Packs the probe's outcome into one value whose exception pointer alone decides between success
 * and failure, so an empty zone stays distinct from a failed query.
 */
#include "Quillary/Cloud/CloudSnippetProbe.h"

#include "Quillary/Foundation/AlertService.h"

#include <stdexcept>

namespace quillary {

CloudSnippetProbeResult
CloudSnippetProbeResult::success(std::optional<CloudSnippetProbeRecord> newest)
{
    CloudSnippetProbeResult result;
    result.m_newest = std::move(newest);
    return result;
}

CloudSnippetProbeResult CloudSnippetProbeResult::failure(std::exception_ptr error)
{
    CloudSnippetProbeResult result;
    // A null pointer here would make isSuccess() answer true, so a generic error takes its place.
    result.m_error = error ? error : std::make_exception_ptr(std::runtime_error("unknown error"));
    return result;
}

QString CloudSnippetProbeResult::errorDescription() const
{
    return AlertService::localizedDescription(m_error);
}

} // namespace quillary
