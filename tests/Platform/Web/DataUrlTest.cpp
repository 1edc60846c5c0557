/*
 * Runs DataUrl::decode over two tables of URLs: the first expects a MIME type and exact payload
 * bytes, the second an empty optional.
 */
#include "Platform/Web/DataUrl.h"

#include <gtest/gtest.h>

using platform::DataUrl;

TEST(DataUrl, DecodesBase64AndPercentEncodedData)
{
    struct Case
    {
        const char *url;
        const char *mimeType;
        QByteArray payload;
    };
    // The length 3 is needed because the payload starts with a zero byte, which would end a C
    // string. In "a,b" only the first comma ends the header, and a missing type gives text/plain.
    const Case cases[] = {
        {"data:image/png;base64,AAEC", "image/png", QByteArray("\x00\x01\x02", 3)},
        {"data:IMAGE/PNG;BASE64,AA EC", "image/png", QByteArray("\x00\x01\x02", 3)},
        {"data:text/css,p%20%7B%20color:red%20%7D", "text/css", "p { color:red }"},
        {"data:text/css;charset=utf-8,a,b", "text/css", "a,b"},
        {"data:,plain", "text/plain", "plain"},
        {"data:;base64,", "text/plain", ""},
        {"data:text/plain,%E2%82%AC", "text/plain", "\xe2\x82\xac"},
    };
    for (const Case &c : cases) {
        const std::optional<DataUrl> decoded = DataUrl::decode(QUrl(QString::fromLatin1(c.url)));
        ASSERT_TRUE(decoded.has_value()) << c.url;
        EXPECT_EQ(decoded->mimeType, QString::fromLatin1(c.mimeType)) << c.url;
        EXPECT_EQ(decoded->payload, c.payload) << c.url;
    }
}

TEST(DataUrl, RefusesOtherSchemesAndBrokenData)
{
    // The last two do have the data scheme: one lacks the comma, the other has a character outside
    // the base64 alphabet.
    for (const char *url : {"http://example.org/a.png", "file:///etc/passwd", "qrc:/x.png",
                            "relative.png", "data:image/png;base64", "data:image/png;base64,A*B"}) {
        EXPECT_FALSE(DataUrl::decode(QUrl(QString::fromLatin1(url))).has_value()) << url;
    }
}
