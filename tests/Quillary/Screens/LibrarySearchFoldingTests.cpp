// The library search's loose matching against Python's unicodedata: for every field and query,
// ours matches exactly when Python's folded query (NFD, casefold, nonspacing marks dropped) is in
// Python's folded field. The automation actions' name search folds the same way.
#include "Quillary/Screens/SnippetSearch.h"
#include "Quillary/Shortcuts/SnippetNameSearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

struct Case
{
    QString field;
    QString query;
};

// Letters with and without case, precomposed and decomposed forms, marks that case folding
// turns into letters, spacing marks that stay, Hangul, and characters beyond U+FFFF.
const QStringList &pool()
{
    static const QStringList characters = [] {
        QStringList list;
        for (const char *ascii : {"a", "B", "c", "E", "i", "I", "s", "S", "o", " ", "1"}) {
            list << QString::fromUtf8(ascii);
        }
        list << QStringLiteral("é") << QStringLiteral("É") << QStringLiteral("ç")
             << QStringLiteral("ñ") << QStringLiteral("Ö") << QStringLiteral("ß")
             << QStringLiteral("ẞ") << QStringLiteral("ø") << QStringLiteral("Å")
             << QStringLiteral("æ") << QStringLiteral("ı") << QStringLiteral("İ")
             << QStringLiteral("ǰ") << QStringLiteral("ŉ") << QStringLiteral("ﬁ")
             << QStringLiteral("\u0301") << QStringLiteral("\u0308") << QStringLiteral("\u0327")
             << QStringLiteral("\u0307") << QStringLiteral("\u0345") << QStringLiteral("Σ")
             << QStringLiteral("σ") << QStringLiteral("ς") << QStringLiteral("ά")
             << QStringLiteral("ΐ") << QStringLiteral("ᾳ") << QStringLiteral("ᾼ")
             << QStringLiteral("Ω") << QStringLiteral("Ё") << QStringLiteral("й")
             << QStringLiteral("가") << QStringLiteral("ᄀ") << QStringLiteral("ᅡ")
             << QStringLiteral("क") << QStringLiteral("ा") << QStringLiteral("्")
             << QStringLiteral("\u212B") << QStringLiteral("\u212A") << QStringLiteral("Ꭰ")
             << QStringLiteral("ꭰ") << QStringLiteral("\U00010400")
             << QStringLiteral("\U00010428") << QStringLiteral("\U0001D504")
             << QStringLiteral("\U0001F600") << QStringLiteral("\U0001E900")
             << QStringLiteral("\U0001E922");
        return list;
    }();
    return characters;
}

QString randomText(QRandomGenerator &random, int minimum, int maximum)
{
    QString text;
    const int length = static_cast<int>(random.bounded(minimum, maximum + 1));
    for (int i = 0; i < length; ++i) {
        text += pool().at(static_cast<qsizetype>(random.bounded(pool().size())));
    }
    return text;
}

// A query made from the field about half the time, so that matches are common: a piece of it in
// another case or another normal form.
QString queryFor(QRandomGenerator &random, const QString &field)
{
    if (random.bounded(2) == 0 || field.size() < 2) {
        return randomText(random, 1, 4);
    }
    qsizetype start = random.bounded(field.size());
    if (start > 0 && field.at(start).isLowSurrogate()) {
        --start;
    }
    QString piece = field.mid(start, 1 + random.bounded(5));
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
        piece.chop(1);
    }
    switch (random.bounded(4)) {
    case 0:
        piece = piece.toUpper();
        break;
    case 1:
        piece = piece.toLower();
        break;
    case 2:
        piece = piece.normalized(QString::NormalizationForm_D);
        break;
    default:
        piece = piece.normalized(QString::NormalizationForm_C);
        break;
    }
    return piece;
}

// The search as the collections screen runs it over one snippet with the field as its name.
bool oursMatches(const Case &test)
{
    SnippetEntity snippet;
    snippet.id = QStringLiteral("1");
    snippet.name = test.field;
    SnippetSearchIndex index;
    index.update(std::make_shared<const std::vector<SnippetEntity>>(std::vector {snippet}));
    return !index.search(test.query, SnippetSearchScope::name).empty();
}

QString codePoints(const QString &text)
{
    QStringList points;
    for (const char32_t c : text.toUcs4()) {
        points
            << QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    return points.join(u' ');
}

} // namespace

TEST(LibrarySearchFolding, AgreesWithPythonsUnicodedata)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3 is not installed (scripts/setup installs it)";
    }
    std::vector<Case> cases {
        {"Café", "cafe"},
        {"cafe", "CAFÉ"},
        {"ÉCOLE", "ecole"},
        {"e\u0301cole", "École"},
        {"straße", "STRASSE"},
        {"STRASSE", "ß"},
        {"İstanbul", "istanbul"},
        {"istanbul", "İSTANBUL"},
        {"ΟΔΟΣ", "οδος"},
        {"οδος", "ΟΔΟΣ"},
        {"ᾳ", "αι"},
        {"\U00010400", "\U00010428"},
        {"한국어", "\u1100"},
        {"naïve", "naive"},
        {"cafe", "caffe"},
        {"Ω", "\u2126"},
        {"\u212Bngstrom", "å"},
        {"cafe\u0301", "\u0301"},
    };
    QRandomGenerator random(29);
    for (int i = 0; i < 3000; ++i) {
        const QString field = randomText(random, 1, 12);
        const QString query = queryFor(random, field);
        if (!query.trimmed().isEmpty() && query.trimmed() == query) {
            cases.push_back({field, query});
        }
    }

    QByteArray input;
    for (const Case &test : cases) {
        input += QJsonDocument(QJsonArray {test.field, test.query}).toJson(QJsonDocument::Compact);
        input += '\n';
    }
    QProcess oracle;
    oracle.start(python, {QStringLiteral(QUILLARY_SCREENS_TEST_DIR "/fold_oracle.py")});
    ASSERT_TRUE(oracle.waitForStarted(10000));
    oracle.write(input);
    oracle.closeWriteChannel();
    ASSERT_TRUE(oracle.waitForFinished(60000));
    ASSERT_EQ(oracle.exitCode(), 0) << oracle.readAllStandardError().toStdString();
    QList<QByteArray> lines = oracle.readAllStandardOutput().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QByteArray unicodeVersion = lines.takeFirst();
    ASSERT_GE(lines.size(), static_cast<qsizetype>(cases.size()));

    int matches = 0;
    int mismatches = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        // A query of marks alone folds to nothing: like an empty query it matches nothing.
        const bool expected = lines.at(static_cast<qsizetype>(i)) == "1";
        matches += expected ? 1 : 0;
        const bool ours = oursMatches(cases[i]);
        const bool byName = SnippetNameSearch(cases[i].query).matches(cases[i].field);
        if (ours != expected || byName != expected) {
            if (++mismatches <= 10) {
                ADD_FAILURE() << "field " << codePoints(cases[i].field).toStdString() << ", query "
                              << codePoints(cases[i].query).toStdString() << ": Python " << expected
                              << ", the search " << ours << ", the name search " << byName
                              << " (Unicode " << unicodeVersion.toStdString() << ")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The named cases all match but the one that must not and the lone mark, and the random ones
    // hit often enough to mean something.
    for (size_t i = 0; i < 17; ++i) {
        EXPECT_EQ(lines.at(static_cast<qsizetype>(i)) == "1", i != 14)
            << cases[i].field.toStdString() << " / " << cases[i].query.toStdString();
    }
    EXPECT_EQ(lines.at(17), "E");
    EXPECT_GT(matches, static_cast<int>(cases.size()) / 4);
}

TEST(LibrarySearchFolding, TypingOnNarrowsWithoutLosingAMatch)
{
    QRandomGenerator random(7);
    std::vector<SnippetEntity> library;
    for (int i = 0; i < 400; ++i) {
        SnippetEntity snippet;
        snippet.id = QString::number(i);
        snippet.name = randomText(random, 1, 10);
        snippet.keyword = randomText(random, 0, 3);
        snippet.storedTemplatePlainText = randomText(random, 0, 20);
        library.push_back(snippet);
    }
    const auto shared = std::make_shared<const std::vector<SnippetEntity>>(library);
    SnippetSearchIndex typing;
    typing.update(shared);
    for (int round = 0; round < 200; ++round) {
        // A text typed on, erased back, or started anew, in one of the scopes.
        const QString text
            = library[static_cast<size_t>(random.bounded(400))].name.left(1 + random.bounded(4));
        const auto scope = static_cast<SnippetSearchScope>(random.bounded(5));
        for (qsizetype length = 1; length <= text.size(); ++length) {
            SnippetSearchIndex fresh;
            fresh.update(shared);
            const QString typed = text.left(length);
            EXPECT_EQ(typing.search(typed, scope), fresh.search(typed, scope))
                << codePoints(typed).toStdString();
        }
    }
}
