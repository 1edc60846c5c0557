#include "Quillary/EditorViews/PillGeometry.h"

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// A line at y 20 of height 22 in a container at (8, 6); the run covers x 10 to 110 of the line,
// so the whole pill is (8 + 2 + 10, 26, 100, 18) for a line fragment at x 2.
const QRectF line(2, 20, 300, 22);
const QPointF origin(8, 6);

struct PieceCase
{
    const char *name;
    QChar first;
    QChar last;
    std::vector<PillPiece> expected;
};

class PillPiecesTest : public ::testing::TestWithParam<PieceCase>
{ };

TEST_P(PillPiecesTest, RoundsOnlyTheTokensOwnEnds)
{
    const PieceCase &c = GetParam();
    EXPECT_EQ(pillGeometry::pieces(line, origin, 10, 110, c.first, c.last), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PillPiecesTest,
    ::testing::Values(
        PieceCase {"WholeToken", u'{', u'}', {{QRectF(20, 26, 100, 18), true}}},
        // Split at half the width; the square half reaches 5 into the rounded one.
        PieceCase {"ContinuesOnTheNextLine",
                   u'{',
                   u'x',
                   {{QRectF(20, 26, 50, 18), true}, {QRectF(65, 26, 55, 18), false}}},
        PieceCase {"BeganOnAnEarlierLine",
                   u'x',
                   u'}',
                   {{QRectF(20, 26, 50, 18), false}, {QRectF(65, 26, 55, 18), true}}},
        PieceCase {"MiddleLineOfALongToken", u'a', u'b', {{QRectF(20, 26, 100, 18), false}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PillGeometryTest, EndIsTheNextGlyphOrTheUsedWidthLessFive)
{
    EXPECT_EQ(pillGeometry::endX(true, 42, 300), 42);
    EXPECT_EQ(pillGeometry::endX(false, 42, 300), 295);
}

TEST(PillGeometryTest, AOneCharacterRunStillYieldsAPiece)
{
    // A "}" left alone at the start of a line: the square left half and the rounded right half.
    const auto parts = pillGeometry::pieces(line, origin, 0, 8, u'}', u'}');
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FALSE(parts[0].rounded);
    EXPECT_TRUE(parts[1].rounded);
    EXPECT_EQ(parts[1].rect, QRectF(10 + 4 - 5, 26, 9, 18));
}

} // namespace
