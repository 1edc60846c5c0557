/*
 * Checks the app's error types: the description each one builds, that it survives a throw caught
 * by a base type, and that kind and text are kept and compared.
 */
#include "Quillary/Foundation/AppError.h"
#include "Quillary/Foundation/GenericError.h"

#include <gtest/gtest.h>

#include <functional>

using quillary::AppError;
using quillary::GenericError;
using quillary::QuillaryError;

TEST(Errors, DescribeThemselves)
{
    struct Case
    {
        // Each function returns the common base by value, so only the base part of the error is
        // left. The description therefore has to live there and not in an override of the derived
        // type.
        std::function<QuillaryError()> make;
        QString description;
    };
    // An empty text still leaves the prefix with its colon and space, and blanks around a text are
    // kept, which gives two spaces after the colon. A failed error has no prefix, so an empty text
    // gives an empty description.
    const std::vector<Case> cases {
        {[] { return AppError::unknown(QStringLiteral("Could not persist updated share")); },
         QStringLiteral("Unknown error: Could not persist updated share")},
        {[] { return AppError::unknown(QString()); }, QStringLiteral("Unknown error: ")},
        {[] { return AppError::unknown(QStringLiteral(" ü ")); },
         QStringLiteral("Unknown error:  ü ")},
        {[] { return GenericError::unknown(); }, QStringLiteral("Unknown error")},
        {[] { return GenericError::failed(QStringLiteral("Could not connect to database")); },
         QStringLiteral("Could not connect to database")},
        {[] { return GenericError::failed(QString()); }, QString()},
    };
    for (const Case &c : cases) {
        const QuillaryError error = c.make();
        EXPECT_EQ(error.errorDescription(), c.description);
        // The "ü" case makes this check the encoding too: what() must be UTF-8.
        EXPECT_EQ(QString::fromUtf8(error.what()), c.description);
    }
}

TEST(Errors, AreThrownAndCaughtThroughTheCommonBase)
{
    try {
        throw GenericError::failed(QStringLiteral("Sharing failed"));
    } catch (const QuillaryError &error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Sharing failed"));
    }
    try {
        // Catching by the standard base reaches what() alone, which must carry the same text as
        // the description.
        throw AppError::unknown(QStringLiteral("x"));
    } catch (const std::exception &error) {
        EXPECT_STREQ(error.what(), "Unknown error: x");
    }
}

TEST(Errors, KeepTheirCaseAndText)
{
    const GenericError failed = GenericError::failed(QStringLiteral("t"));
    EXPECT_EQ(failed.kind(), GenericError::Kind::failed);
    EXPECT_EQ(failed.text(), QStringLiteral("t"));
    EXPECT_EQ(GenericError::unknown().kind(), GenericError::Kind::unknown);
    EXPECT_EQ(failed, GenericError::failed(QStringLiteral("t")));
    // Errors of the same type but different kinds are unequal.
    EXPECT_FALSE(failed == GenericError::unknown());
    EXPECT_EQ(AppError::unknown(QStringLiteral("a")).text(), QStringLiteral("a"));
    EXPECT_EQ(AppError::unknown(QStringLiteral("a")), AppError::unknown(QStringLiteral("a")));
}
