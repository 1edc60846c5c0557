#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QSize>

namespace testsupport {

// The bytes of a PNG image of one colour.
inline QByteArray pngOf(QSize size, QColor color = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Rich text that cannot be written in its stored form: a container holds at most 4096 files with
// the text, so this many images cannot be stored, a real failure of the writer. Each image
// differs, since equal ones share one file. Built once, as it takes a moment.
inline const platform::AttributedString &unstorableRichText()
{
    static const platform::AttributedString text = [] {
        platform::AttributedString built(QStringLiteral("many"));
        platform::TextAttachment image;
        image.fileType = platform::TextAttachment::pngType;
        for (int i = 0; i < 4096; ++i) {
            image.contents = pngOf(QSize(1, 1), QColor(i % 256, i / 256, 7));
            built.append(platform::AttributedString::fromAttachment(image));
        }
        return built;
    }();
    return text;
}

} // namespace testsupport
