#pragma once

#include <QString>

namespace screenshots {

// Fills the container's library with a fixed set of snippets: every family of format (plain text,
// code, Markdown, rich text with an image), collections including "R&D", tags, inputs, a
// condition, and fixed dates, so pictures are the same from run to run.
void seedLibrary();

// The id of a seeded snippet by its name; empty for a name that was not seeded.
QString seededSnippetId(const QString &name);

} // namespace screenshots
