/*
 * Answers permission by looking the snippet's id up in the store on each call, so a snippet
 * deleted meanwhile turns from permitted to refused.
 */
#include "Quillary/App/LocalShareState.h"

#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

LocalShareState::LocalShareState(SnippetsRepositoryProtocol &snippetsRepository)
    : m_snippetsRepository(snippetsRepository)
{ }

bool LocalShareState::canUpdate(const SnippetEntity &snippet)
{
    return m_snippetsRepository.snippet(snippet.id).has_value();
}

bool LocalShareState::isShared(const SnippetEntity &)
{
    return false;
}

} // namespace quillary
