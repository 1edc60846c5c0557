/*
 * Parses Markdown into a cmark-gfm tree, edits that tree, then renders it to HTML. Link and image
 * targets have to be emptied between parsing and rendering, because the renderer runs with the
 * unsafe option and writes targets as it finds them. The parser, tree and iterator are held by
 * owning pointers, so each early return frees them; a failed parse or render gives a null string.
 */
#include "Platform/Markdown/MarkdownRenderer.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <array>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// The extensions, in the order they are attached (the order changes nothing in the output, but
// the same order as the command-line tool's `-e` list keeps comparisons simple).
constexpr std::array<const char *, 4> extensionNames
    = {"table", "strikethrough", "autolink", "tasklist"};

struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct IterDeleter
{
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

// The name lookup in html() finds an extension only after this has run; the once flag lets html()
// be called repeatedly and from several threads.
void registerExtensions()
{
    static std::once_flag once;
    std::call_once(once, [] { cmark_gfm_core_extensions_ensure_registered(); });
}

void emptyDangerousTargets(cmark_node *document)
{
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document));
    cmark_event_type event;
    while ((event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE) {
        // Links and images are containers, so the iterator reports them on entry and again on
        // exit; handling the entry is enough. Only the target changes and no node is unlinked,
        // which keeps the iterator valid.
        if (event != CMARK_EVENT_ENTER) {
            continue;
        }
        cmark_node *node = cmark_iter_get_node(iter.get());
        const cmark_node_type type = cmark_node_get_type(node);
        if (type != CMARK_NODE_LINK && type != CMARK_NODE_IMAGE) {
            continue;
        }
        const char *url = cmark_node_get_url(node);
        if (url != nullptr && MarkdownRenderer::isDangerousUrl(QByteArray(url))) {
            cmark_node_set_url(node, "");
        }
    }
}

} // namespace

bool MarkdownRenderer::isDangerousUrl(const QByteArray &url)
{
    const QByteArray lower = url.toLower();
    // The image exceptions must be tested before the general "data:" rule.
    // "DATA:image/PNG;base64,..." is lower-cased and leaves here with false, while
    // "data:text/html,..." falls through and gives true.
    if (lower.startsWith("data:image/png") || lower.startsWith("data:image/gif")
        || lower.startsWith("data:image/jpeg") || lower.startsWith("data:image/webp")) {
        return false;
    }
    return lower.startsWith("javascript:") || lower.startsWith("vbscript:")
        || lower.startsWith("file:") || lower.startsWith("data:");
}

QString MarkdownRenderer::html(const QString &markdown)
{
    registerExtensions();
    // Raw HTML is rendered (CMARK_OPT_UNSAFE); the dangerous targets that option would also let
    // through are emptied on the tree before rendering.
    const int options = CMARK_OPT_DEFAULT | CMARK_OPT_UNSAFE;
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(options));
    for (const char *name : extensionNames) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    const QByteArray source = markdown.toUtf8();
    cmark_parser_feed(parser.get(), source.constData(), static_cast<size_t>(source.size()));
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    if (!document) {
        return {};
    }
    emptyDangerousTargets(document.get());
    // The renderer needs the parser's extension list to write tables and the other added nodes, so
    // the parser must outlive this call.
    char *rendered = cmark_render_html(document.get(), options,
                                       cmark_parser_get_syntax_extensions(parser.get()));
    if (rendered == nullptr) {
        return {};
    }
    const QString html = QString::fromUtf8(rendered);
    // The text was allocated by cmark's default allocator and must go back to the same one.
    cmark_get_default_mem_allocator()->free(rendered);
    return html;
}

} // namespace platform
