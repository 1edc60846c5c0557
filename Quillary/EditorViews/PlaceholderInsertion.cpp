/*
 * Encodes the values once and gives that same token to the editor and the caller, so the two
 * cannot differ.
 */
#include "Quillary/EditorViews/PlaceholderInsertion.h"

#include "Quillary/EditorViews/CodeTextView.h"

namespace quillary {

QString insertConfiguredPlaceholder(const PlaceholderProtocol &prototype,
                                    const PlaceholderValues &values, CodeTextView &editor)
{
    const QString token = prototype.encode(values);
    editor.insertPlaceholderText(token);
    return token;
}

} // namespace quillary
