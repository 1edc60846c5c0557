#pragma once

#include "Quillary/Placeholders/SnippetShareStateProtocol.h"

namespace quillary {

class SnippetsRepositoryProtocol;

// The sharing answers of a library without the cloud layer: nothing is in a share, and the user
// may change every snippet that is stored. A snippet the store does not hold is not permitted,
// so a check never says yes about a record it could not find.
class LocalShareState : public SnippetShareStateProtocol
{
public:
    explicit LocalShareState(SnippetsRepositoryProtocol &snippetsRepository);

    bool canUpdate(const SnippetEntity &snippet) override;
    bool isShared(const SnippetEntity &snippet) override;

private:
    SnippetsRepositoryProtocol &m_snippetsRepository;
};

} // namespace quillary
