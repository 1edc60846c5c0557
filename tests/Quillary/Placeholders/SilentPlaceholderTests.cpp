/*
 * Checks the kinds that add nothing to the expanded text: script, file content and note tokens
 * resolve to an empty string and ask for no input. One table runs all three with and without
 * inputs. The remaining tests cover the tokens they write and the titles they show, along with the
 * length limit and validation of notes.
 */
#include "Quillary/Placeholders/FileContentPlaceholder.h"
#include "Quillary/Placeholders/NotePlaceholder.h"
#include "Quillary/Placeholders/ScriptPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "PlaceholderTestProviders.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

TEST(SilentPlaceholderTest, ExpandToNothingWithOrWithoutInputs)
{
    // A real file at the path: it must stay unread, so nothing of it can come out.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("secret.txt"));
    {
        // The block ends the life of the QFile, which closes it and writes the buffered text out
        // before a placeholder is given the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    const ScriptPlaceholder script;
    const FileContentPlaceholder fileContent;
    const NotePlaceholder note;
    // Pointers to the common base let three types share one table. The objects are declared before
    // it and so outlive it.
    const std::vector<std::pair<const BasePlaceholder *, QString>> cases = {
        {&script, QStringLiteral("{@script@}")},
        {&script, QStringLiteral("{@script|rm -rf /@}")},
        {&fileContent, "{@file-content|" + path + "@}"},
        {&fileContent, QStringLiteral("{@file-content@}")},
        {&note, QStringLiteral("{@note|remember to sign@}")},
        {&note, QStringLiteral("{@note| \n @}")},
    };
    for (const auto &[placeholder, encoded] : cases) {
        SCOPED_TRACE(encoded.toStdString());
        // Absent inputs and inputs holding a "value" entry must end alike; the "x" must not reach
        // the result.
        for (const auto &inputs :
             {std::optional<PlaceholderParameters>(),
              std::optional<PlaceholderParameters>({{QStringLiteral("value"), "x"}})}) {
            const Resolution resolution = resolveOnce(*placeholder, encoded, inputs);
            EXPECT_EQ(resolution.completions, 1);
            // A null QString equals an empty one in Qt, so either form passes.
            EXPECT_EQ(resolution.value, QString());
        }
        EXPECT_TRUE(placeholder->inputFields(encoded).empty());
        EXPECT_EQ(placeholder->updatedTemplateAfterUse(encoded, false), std::nullopt);
    }
}

TEST(SilentPlaceholderTest, ScriptAndFileContentFieldsAndTitles)
{
    const ScriptPlaceholder script;
    const FileContentPlaceholder fileContent;
    EXPECT_TRUE(script.configurationFields(std::nullopt).empty());
    // With nothing to configure, the token is written without a separator, whereas the file token
    // below keeps its bar even when the path is empty.
    EXPECT_EQ(script.encode({}), QStringLiteral("{@script@}"));
    EXPECT_EQ(script.title(QStringLiteral("{@script|x@}")),
              LocalizedStrings::placeholder::script::tag());
    EXPECT_EQ(fileContent.encode({{"", "path", ""}}), QStringLiteral("{@file-content|@}"));
    EXPECT_EQ(fileContent.encode({{"", "path", " /tmp/a.txt "}}),
              QStringLiteral("{@file-content|/tmp/a.txt@}"));
    // Reads back under "path" the trimmed value that encode() wrote above.
    EXPECT_EQ(fileContent.parameters(QStringLiteral("{@file-content|/tmp/a.txt@}")),
              (PlaceholderParameters {{QStringLiteral("path"), QStringLiteral("/tmp/a.txt")}}));
    EXPECT_EQ(fileContent.title(QStringLiteral("{@file-content|/tmp/a.txt@}")),
              LocalizedStrings::placeholder::fileContent::tag());
}

TEST(SilentPlaceholderTest, NoteTitleValidationAndWriting)
{
    const NotePlaceholder note;
    // Fifty characters, the last outside ASCII, so a limit counted in UTF-8 bytes would cut this
    // title.
    const QString fifty = QString(49, QLatin1Char('a')) + QStringLiteral("é");
    // 49 letters plus an "e" with a combining accent: 50 visible characters but 51 QChars. Its
    // uncut title shows that the limit counts visible characters.
    const QString combining = QString(50, QLatin1Char('e')).replace(49, 1, "e\u0301");
    struct Case
    {
        QString encoded;
        QString title;
    };
    // The limit of 50 applies after trimming, and the dots come on top of it: 51 characters give
    // the first 50 plus "...". A bare bar splits the note into two parts and leaves the title
    // empty, while an escaped bar stays within one part.
    const std::vector<Case> cases = {
        {"{@note|" + fifty + "@}", fifty},
        {"{@note|" + fifty + "b@}", fifty + "..."},
        {"{@note|  " + fifty + "  @}", fifty},
        {"{@note|" + combining + "@}", combining},
        {"{@note|" + combining + "x@}", combining + "..."},
        {"{@note| \n @}", ""},
        {"{@note|a|b@}", ""},
        {"{@note|a\\|b@}", "a|b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(note.title(c.encoded), c.title);
    }
    const QString missing = LocalizedStrings::placeholder::note::params::note::missing();
    EXPECT_EQ(validationMessage(note, {{"", "note", " \n\t"}}), missing);
    EXPECT_EQ(validationMessage(note, {}), missing);
    EXPECT_EQ(validationMessage(note, {{"", "note", "ok"}}), std::nullopt);
    // The text is trimmed and its bar escaped, which is the form that title() reads back as "a|b".
    EXPECT_EQ(note.encode({{"", "note", "  a|b  "}}), QStringLiteral("{@note|a\\|b@}"));
    // Stored parameters are passed by position; the first one fills the note's text field.
    const FormFields fields = note.configurationFields(QStringList {QStringLiteral("old")});
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields.front().configuration.textConfiguration().value, QStringLiteral("old"));
}
