/*
 * Checks the asset catalogue from three sides: fixed name lists, asset names found by scanning the
 * source tree, and the contents of the assets themselves. The scan pairs one pattern per asset
 * kind with the matching AssetCatalog lookup. Loading a missing image or reading a missing colour
 * still gives something drawable, so missing names are looked for with the has... functions, and
 * the last test covers the fallbacks. That test swaps the process-wide log writer for its own
 * duration in order to count the faults.
 */
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/ColorAsset.h"

#include "Platform/Log/SystemLog.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>

#include "TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace Qt::Literals::StringLiterals;
using quillary::AssetCatalog;
using quillary::ColorAsset;

namespace {

// The assets the screens name, including those reached through tables rather than literal calls
// (the format icons, the onboarding cards).
const QStringList namedColors {u"Accent"_s,
                               u"AccentDark"_s,
                               u"Background"_s,
                               u"CellBackground"_s,
                               u"CodeEditorBackground"_s,
                               u"CodeEditorCellBackground"_s,
                               u"CodeEditorHighlight"_s,
                               u"CollectionsBackground"_s,
                               u"CursorTag"_s,
                               u"FormBackground"_s,
                               u"FormCellBackground"_s,
                               u"IfTag"_s,
                               u"KeyTag"_s,
                               u"OnBoardingBackground"_s,
                               u"PrimaryText"_s,
                               u"SecondaryText"_s,
                               u"Separator"_s,
                               u"SnippetPreviewBar"_s,
                               u"SnippetPreviewBarText"_s,
                               u"TabBarBackground"_s,
                               u"TableViewBackground"_s,
                               u"Tag"_s,
                               u"TagReadOnly"_s};
// These names are checked for presence only. Unlike namedColors, the list's length is not compared
// with the catalogue.
const QStringList namedImages {
    u"folder"_s, u"quillary"_s, u"quillaryIcon"_s, u"snippetsTabBar"_s, u"chevron"_s,
    u"platforms"_s, u"actionExtension"_s, u"actionExtension1"_s, u"actionExtension2"_s,
    u"actionExtension3"_s, u"keyboardExtension"_s, u"keyboardExtension1"_s, u"keyboardExtension2"_s,
    u"keyboardExtension3"_s,
    // format icons
    u"c"_s, u"cpp"_s, u"cs"_s, u"css"_s, u"html"_s, u"java"_s, u"javascript"_s, u"json"_s,
    u"kotlin"_s, u"markdown"_s, u"objectivec"_s, u"php"_s, u"plaintext"_s, u"python"_s, u"ruby"_s,
    u"scss"_s, u"sql"_s, u"swift"_s, u"typescript"_s, u"xml"_s, u"yaml"_s, u"go"_s, u"gradle"_s,
    u"bash"_s, u"powershell"_s, u"dart"_s, u"latex"_s, u"script"_s, u"rust"_s, u"docker"_s,
    u"coffeescript"_s, u"graphql"_s, u"rtf"_s, u"haxe"_s, u"lua"_s, u"vim"_s, u"other"_s};
const QStringList namedData {u"initial_database"_s, u"licenses"_s};

// Collects the messages of fault entries for as long as it lives. The installed writer holds a
// pointer to this object, so the object must stay where it was constructed and must not be copied.
// Create it before the calls whose faults are to be counted.
class FaultCapture
{
public:
    FaultCapture()
    {
        // setWriter hands back the writer it replaces, which is kept so that the destructor can
        // reinstall it. Without that, later log entries would reach a lambda whose object is gone.
        m_previous
            = platform::SystemLog::setWriter([this](const platform::SystemLog::Entry &entry) {
                  // Entries of other types are dropped, so unrelated logging does not change the
                  // count that the test asserts.
                  if (entry.type == platform::SystemLog::Type::fault) {
                      m_faults << entry.message;
                  }
              });
    }
    ~FaultCapture() { platform::SystemLog::setWriter(m_previous); }
    const QStringList &faults() const { return m_faults; }

private:
    platform::SystemLog::Writer m_previous;
    QStringList m_faults;
};

TEST(AssetCatalogTest, EveryAssetTheScreensNameExists)
{
    // EXPECT rather than ASSERT, so one run lists every missing name instead of stopping at the
    // first.
    for (const QString &name : namedColors) {
        EXPECT_TRUE(AssetCatalog::hasColor(name)) << qPrintable(name);
    }
    for (const QString &name : namedImages) {
        EXPECT_TRUE(AssetCatalog::hasImage(name)) << qPrintable(name);
    }
    for (const QString &name : namedData) {
        EXPECT_TRUE(AssetCatalog::hasData(name)) << qPrintable(name);
    }
}

// Every literal asset name in the app's and the share entry's code is held against the catalogue,
// so a misspelt or forgotten asset fails here instead of showing the fallback to a user.
TEST(AssetCatalogTest, EveryAssetNameInTheCodeExists)
{
    const QString root = testSourceDir();
    // With an empty root the scan would look in /Quillary and /Actionpane, could find no files
    // there and would pass without checking anything.
    ASSERT_FALSE(root.isEmpty());
    // Matches a plain, u-prefixed or QStringLiteral string and captures the text between the
    // quotes: u"folder"_s gives folder. A literal containing a backslash does not match. The raw
    // string needs its own delimiter because the pattern itself contains a closing parenthesis
    // followed by a quote.
    const QString literal = uR"re((?:QStringLiteral\(\s*|u)?"([^"\\]*)"(?:_s|_qs)?)re"_s;
    const QRegularExpression image(u"\\bloadImageAsset\\(\\s*"_s + literal);
    const QRegularExpression data(u"\\bloadDataAsset\\(\\s*"_s + literal);
    // Covers a temporary as well as a named variable, with either kind of bracket: both
    // ColorAsset(u"Tag"_s) and ColorAsset accent {u"Accent"_s} match. A constructor declaration
    // does not, because a string literal must follow the bracket.
    const QRegularExpression color(u"\\bColorAsset\\s*(?:\\w+\\s*)?[({]\\s*"_s + literal);
    int found = 0;
    for (const QString &folder : {u"Quillary"_s, u"Actionpane"_s}) {
        QDirIterator it(root + u'/' + folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
            const QString code = QString::fromUtf8(file.readAll());
            // The table refers to the patterns instead of copying them, which works because they
            // are declared outside the loops and outlive it. A new asset kind needs a pattern
            // above and a row here.
            const struct
            {
                const QRegularExpression &pattern;
                bool (*exists)(const QString &);
            } kinds[] = {{image, AssetCatalog::hasImage},
                         {data, AssetCatalog::hasData},
                         {color, AssetCatalog::hasColor}};
            for (const auto &kind : kinds) {
                // The raw file text is searched, so a call written inside a comment counts too and
                // its name must exist.
                auto matches = kind.pattern.globalMatch(code);
                while (matches.hasNext()) {
                    const QString name = matches.next().captured(1);
                    ++found;
                    EXPECT_TRUE(kind.exists(name))
                        << qPrintable(path) << ": no asset named " << qPrintable(name);
                }
            }
        }
    }
    // The count goes into the test report only; no check depends on it.
    RecordProperty("assetNamesInCode", found);
}

TEST(AssetCatalogTest, ImagesRender)
{
    for (const QString &name : AssetCatalog::imageNames()) {
        const QIcon icon = quillary::loadImageAsset(name);
        ASSERT_FALSE(icon.isNull()) << qPrintable(name);
        // A non-null icon can still paint nothing, so it is rendered and searched for one pixel
        // that is not fully transparent. Both loop conditions test drawn, which ends the search at
        // the first hit.
        const QImage image = icon.pixmap(48, 48).toImage();
        ASSERT_FALSE(image.isNull()) << qPrintable(name);
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y) {
            for (int x = 0; x < image.width() && !drawn; ++x) {
                drawn = qAlpha(image.pixel(x, y)) > 0;
            }
        }
        EXPECT_TRUE(drawn) << qPrintable(name) << " renders nothing";
    }
}

TEST(AssetCatalogTest, DataAssetsHoldWhatTheirReadersExpect)
{
    const auto dump = quillary::loadDataAsset(u"initial_database"_s);
    ASSERT_TRUE(dump.has_value());
    // The false argument turns off parse exceptions. Malformed JSON then gives a discarded value,
    // which is not an object, and the next line stops the test.
    const auto json = nlohmann::json::parse(dump->toStdString(), nullptr, false);
    ASSERT_TRUE(json.is_object());
    // A missing version reads as 0 and fails here. The expected number has to change together with
    // the one in the bundled dump.
    EXPECT_EQ(json.value("version", 0), 8);
    EXPECT_TRUE(json["timestamp"].is_number());
    EXPECT_TRUE(json["settings"].is_array());
    // The loop below walks this array, so a wrong type ends the test here. Settings may be empty,
    // but snippets may not.
    ASSERT_TRUE(json["snippets"].is_array());
    EXPECT_FALSE(json["snippets"].empty());
    for (const auto &snippet : json["snippets"]) {
        for (const char *key : {"id", "name", "lowercasedName", "template"}) {
            EXPECT_TRUE(snippet[key].is_string()) << key;
        }
        EXPECT_TRUE(snippet["createdAt"].is_number());
        EXPECT_TRUE(snippet["lastUpdateAt"].is_number());
    }

    const auto licenses = quillary::loadDataAsset(u"licenses"_s);
    ASSERT_TRUE(licenses.has_value());
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() returns a lazy result, and the conversion to QString is what runs the decoder.
    // Declared as auto, text would still be undecoded when hasError() is asked.
    const QString text = utf8.decode(*licenses);
    EXPECT_FALSE(utf8.hasError());
    EXPECT_TRUE(text.contains(u"Qt"_s));
}

TEST(AssetCatalogTest, ColoursHaveALightAndADarkValue)
{
    const ColorAsset accent(u"Accent"_s);
    EXPECT_EQ(accent.name(), u"Accent"_s);
    EXPECT_TRUE(accent.light().isValid());
    EXPECT_TRUE(accent.dark().isValid());
    EXPECT_NE(accent.light(), accent.dark());
    EXPECT_EQ(accent.color(ColorAsset::Scheme::light), accent.light());
    EXPECT_EQ(accent.color(ColorAsset::Scheme::dark), accent.dark());
    // Compares addresses, not colours: two calls must return a reference to the same object.
    EXPECT_EQ(&accent.light(), &accent.light());
    // The first test shows that each listed colour exists, so equal sizes mean the catalogue has
    // no others. Adding a colour to it therefore requires adding the name to namedColors.
    EXPECT_EQ(AssetCatalog::colorNames().size(), namedColors.size());
}

TEST(AssetCatalogTest, MissingAssetsLogAFaultAndFallBack)
{
    // Must come before the first load, or that load's fault would be missed.
    FaultCapture capture;

    const QIcon image = quillary::loadImageAsset(u"noSuchImage"_s);
    EXPECT_FALSE(image.isNull());
    // Samples near the left edge, halfway down the 32 by 32 image, where the fallback image has to
    // show the fallback colour.
    EXPECT_EQ(image.pixmap(32, 32).toImage().pixelColor(2, 16), AssetCatalog::fallbackColor());

    EXPECT_EQ(quillary::loadDataAsset(u"noSuchData"_s), std::nullopt);
    // A name that climbs out of the data folder is treated like any unknown name: no data and one
    // fault.
    EXPECT_EQ(quillary::loadDataAsset(u"../colors.json"_s), std::nullopt);

    const ColorAsset missing(u"NoSuchColor"_s);
    EXPECT_EQ(missing.color(ColorAsset::Scheme::light), AssetCatalog::fallbackColor());
    EXPECT_EQ(missing.color(ColorAsset::Scheme::dark), AssetCatalog::fallbackColor());
    (void)missing.color();

    // One fault for the image, two for the data names and one for the colour. Constructing the
    // missing colour and reading it three times adds a single entry, so the reads do not each log.
    ASSERT_EQ(capture.faults().size(), 4);
    EXPECT_EQ(capture.faults()[0], u"Unable to load image asset named noSuchImage."_s);
    EXPECT_EQ(capture.faults()[1], u"Unable to load data asset named noSuchData."_s);
    // The system log masks what looks like a path.
    EXPECT_TRUE(capture.faults()[2].startsWith(u"Unable to load data asset named "_s));
    EXPECT_EQ(capture.faults()[3], u"Unable to load color asset named NoSuchColor."_s);
}

} // namespace
