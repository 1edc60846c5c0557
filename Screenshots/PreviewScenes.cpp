/*
 * Feeds fixed sample texts to the preview views and registers a scene for each kind: live form,
 * Markdown and HTML. The live form page shows one template at two text sizes, while the other two
 * scenes are a single preview widget each. The HTML sample gets its picture from inlineImage,
 * which draws it in memory, so that image needs neither a file nor a network.
 */
#include "Quillary/EditorViews/HTMLPreview.h"
#include "Quillary/EditorViews/MarkdownPreview.h"
#include "Quillary/EditorViews/PreviewCodeTextView.h"
#include "Screenshots/ScreenRegistry.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The raw string keeps line breaks, backticks and quotes as typed and ends at the first closing
// parenthesis followed directly by a double quote. That pair must not appear inside the sample.
const char *markdownSample = R"(# Release notes

Our **weekly** summary, with `inline code`, a [link](https://example.org) and ~~old news~~.

| Area | Owner | Status |
|:-----|:-----:|-------:|
| Editor | Ana | done |
| Sync | Bo | *in review* |

> Quoted feedback from a customer: the new previews
> are much easier to read.
>
> > A nested reply.

```cpp
int main() {
    return answer(42); // a comment
}
```

- [x] Draft the notes
- [ ] Ask for review
- [ ] Publish
)";

// Draws a disc and returns it as a data URL, ready to be used as an image's src.
QString inlineImage()
{
    QImage image(48, 48, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn. The disc
    // starts at 4 and is 40 wide, which leaves 4 transparent pixels on each side of the 48.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x5B, 0x5F, 0xC7));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, 40, 40);
    // Ends the drawing before the image is saved, so the PNG is taken from a finished picture.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Base64 uses ASCII characters only, so reading the bytes as Latin-1 loses nothing.
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Every chip colour: fields, automatic kinds, conditions, a note, keystrokes, the cursor, and a
// token without a chip.
const char *liveFormTemplate
    = "Hello {@text|Customer name@}, your order of {@selectable|Size|S,M,L@} ships "
      "{@calculated-date|2|EEEE|English@}.\n"
      "{@if|Size == L@}Large parcels need a signature.{@else@}Fits the letterbox.{@endif@}\n"
      "{@note|Check the stock first@}Copied from {@clipboard@} at {@calculated-time|0|HH:mm@}"
      "{@key|\u21e5|0.2|3@}{@cursor@} {@KEY|x@} done.";

std::unique_ptr<QWidget> makeLiveFormScene()
{
    auto page = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // One pixel between the views lets the page show through as a thin line where one ends and the
    // next begins.
    layout->setSpacing(1);
    // The same text at 13 and at 20 shows how the chips follow the text size.
    for (const qreal size : {13.0, 20.0}) {
        auto *view = new quillary::PreviewCodeTextView(size, page.get());
        view->setText(QString::fromUtf8(liveFormTemplate), QStringLiteral("plaintext"));
        view->enableLiveForm();
        layout->addWidget(view);
    }
    layout->addStretch();
    return page;
}

void registerPreviewScenes(screenshots::ScreenRegistry &registry)
{
    registry.add({QStringLiteral("live-form-preview"), QSize(520, 640), makeLiveFormScene, {}});
    registry.add({QStringLiteral("markdown-preview"),
                  QSize(520, 760),
                  [] {
                      auto preview = std::make_unique<quillary::MarkdownPreview>();
                      // The sample has a table, nested quotes, a fenced code block and a task
                      // list, so one picture covers many kinds of block.
                      preview->setContent(QString::fromUtf8(markdownSample), 13, true);
                      return std::unique_ptr<QWidget>(std::move(preview));
                  },
                  {}});
    registry.add(
        {QStringLiteral("html-preview"),
         QSize(520, 520),
         [] {
             auto preview = std::make_unique<quillary::HTMLPreview>();
             // arg() puts the data URL in place of %1. It would replace a second %1 as well, so
             // text added to the sample must not contain that marker by chance. The inline image
             // is 48 pixels wide and shown at 24, which leaves detail for screens with a pixel
             // ratio of 2.
             preview->setHtmlContent(
                 QStringLiteral(
                     "<html><head><title>Invoice</title>"
                     "<style>h2 { color: #3F43A8; } td { padding: 4px 8px; }</style>"
                     "<script>document.write('never shown')</script></head><body>"
                     "<h2>Invoice 2026-114</h2>"
                     "<p>Dear <b>customer</b>, thank you for your order. "
                     "<img src=\"%1\" width=\"24\" height=\"24\"> "
                     "<img src=\"https://tracker.example/pixel.png\" alt=\"[tracking pixel]\"></p>"
                     "<table border=\"1\" cellspacing=\"0\"><tr><th>Item</th><th>Price</th></tr>"
                     "<tr><td>Snippets, yearly</td><td>12.00</td></tr>"
                     "<tr><td>Support</td><td>0.00</td></tr></table>"
                     "<ul><li>Paid by card</li><li>Questions: "
                     "<a href=\"mailto:billing@example.org\">billing@example.org</a></li></ul>"
                     "</body></html>")
                     .arg(inlineImage()));
             // make returns a pointer to QWidget, so the preview is moved into one; QWidget's
             // virtual destructor lets it be deleted through that type.
             return std::unique_ptr<QWidget>(std::move(preview));
         },
         {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerPreviewScenes)
