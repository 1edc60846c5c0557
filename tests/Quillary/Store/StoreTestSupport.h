#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <QString>

namespace storetest {

// A complete snippet with fixed dates, for tests that need any valid record.
quillary::SnippetEntity makeSnippet(const QString &id,
                                    const QString &name = QStringLiteral("Name"));

} // namespace storetest
