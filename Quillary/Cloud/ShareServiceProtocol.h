#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace quillary {

struct SnippetEntity;

// Public links of snippets (published, opened, withdrawn) and the private link of a snippet.
class ShareServiceProtocol
{
public:
    virtual ~ShareServiceProtocol() = default;
    // Main thread. Each reports its own failures.
    virtual QCoro::Task<void> shareSnippet(SnippetEntity snippet) = 0;
    virtual QCoro::Task<void> unshareSnippet(SnippetEntity snippet) = 0;
    virtual QCoro::Task<void> openSharedSnippet(QString id, QString code) = 0;
    // Copies the snippet's private link, "quillary://snippet?id=<id>".
    virtual void copyDeepLink(const SnippetEntity &snippet) = 0;
};

} // namespace quillary
