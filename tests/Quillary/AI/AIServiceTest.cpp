/*
 * Runs the AI service with its real clients against a local server and checks what it sends, what
 * it returns and how it rewrites markers. A test prepares instruction files, settings, key and
 * server answer, calls one flow, and gets its answer or error as a Result to compare with the
 * requests the server recorded. The two editor flows read instructions, pick a model, send, refuse
 * a blank answer and then turn markers such as "<#text|Name#>" into tokens such as
 * "{@text|Name@}"; the placeholder flow returns the answer untouched. The later tests call the
 * rewrite directly, and the last one lets an external RTF reader judge the result.
 */
#include "ClientFixture.h"

#include "Quillary/AI/AIService.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/CustomAIApi.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/AI/OpenAIApi.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/RichTextEncoding.h"

#include "Platform/RichText/Base64.h"
#include "Platform/RichText/RtfWriter.h"

#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace quillary;
using nlohmann::json;

namespace {

using aitest::ClientFixture;
using aitest::Result;
namespace Keys = AISettingsKeys;

// A chat answer with any content, JSON-escaped.
std::string answerWith(const QString &content)
{
    // Building the body with the JSON library matters because many answers here are RTF source,
    // full of backslashes, or hold line breaks and quotes that would break a string put together
    // by hand.
    return json {
        {"choices",
         json::array({{{"index", 0},
                       {"message", {{"role", "assistant"}, {"content", content.toStdString()}}}}})}}
        .dump();
}

// Holds one system message, so a request made with it has exactly two messages: this one and the
// user's.
const QString instructionsJson
    = QStringLiteral(R"([{"role": "system", "content": "Mark the fields."}])");

// Gives each test a fresh service over the fixture's settings, keychain and network. The tests of
// the rewrite derive from it and use the same service without sending anything.
class AIServiceTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // All three flows get the same valid instructions, so a test touches the files only when
        // they are its subject.
        for (const QString &name :
             {AIInstructions::insertPlaceholders(), AIInstructions::templateGenerator(),
              AIInstructions::aiPlaceholder()}) {
            files[name] = instructionsJson.toUtf8();
        }
    }

    // The one request the server got, and its last (the user's) message.
    QString userMessage()
    {
        const auto requests = server.requests();
        // EXPECT lets the test go on after a wrong count, so the empty list is handled separately
        // before back() is used. Call this only while the server has seen one request; later
        // checks read requests().back() themselves.
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty()) {
            return {};
        }
        return QString::fromStdString(requests.back().json()["messages"].back()["content"]);
    }

    // The two keys choose which flow moves to the custom endpoint, as placeholders and template
    // generation have separate provider and model settings. The server URL is shared by both. The
    // provider is written as a JSON string, with its quotes.
    void useCustomEndpoint(const QString &providerKey, const QString &modelKey)
    {
        settings->setString(QStringLiteral("\"customAPI\""), providerKey);
        settings->setString(server.base() + QStringLiteral("/custom/chat"),
                            Keys::customServerUrl());
        settings->setString(QStringLiteral("local-model"), modelKey);
    }

    // The value is optional so that a test can make a file unreadable without removing its name; a
    // nullopt value and an unknown name look the same to the service.
    std::map<QString, std::optional<QByteArray>> files;
    // Fixes two things the tests depend on: a region other than "CN", and "English" as the
    // language name written into date tokens.
    testsupport::ScopedDefaultLocale locale {"en_US"};
    std::shared_ptr<KeychainService> keychainService = std::make_shared<KeychainService>(keychain);
    AIService service {settings, keychainService,
                       std::make_shared<OpenAIApi>(network, settings, keychainService),
                       std::make_shared<CustomAIApi>(network, keychainService),
                       [this](const QString &name) -> std::optional<QByteArray> {
                           const auto found = files.find(name);
                           return found == files.end() ? std::nullopt : found->second;
                       }};
};

TEST_F(AIServiceTest, TheCompiledInInstructionsAskForTheMarkers)
{
    // Without a reader of its own the service falls back to the instructions built into it. Both
    // clients may be null because loading instructions sends nothing.
    AIService compiledIn(settings, keychainService, nullptr, nullptr);
    for (const QString &name :
         {AIInstructions::insertPlaceholders(), AIInstructions::templateGenerator(),
          AIInstructions::aiPlaceholder()}) {
        SCOPED_TRACE(name.toStdString());
        const std::vector<MessageEntry> messages = compiledIn.loadInstructions(name);
        ASSERT_FALSE(messages.empty());
        QString all;
        for (const MessageEntry &message : messages) {
            all += message.content;
        }
        // The placeholder instructions are left out because that flow returns its answer without
        // rewriting, so markers would reach the user as they are.
        if (name != AIInstructions::aiPlaceholder()) {
            // These are the four marker types that the rewrite knows. Instructions that name
            // another spelling would lead to answers whose markers stay in the text.
            for (const char *marker :
                 {"<#text|", "<#date|", "<#current-date|", "<#current-time|"}) {
                EXPECT_TRUE(all.contains(QLatin1String(marker))) << marker;
            }
        }
    }
    // An unknown name throws instead of giving an empty list, so a flow cannot go on without
    // instructions.
    EXPECT_THROW(compiledIn.loadInstructions(QStringLiteral("no-such-file")), AIError);
}

// Each flow reads its instructions first: a missing, empty or broken file ends it before any
// request, with the error of its kind.
TEST_F(AIServiceTest, MissingEmptyOrBrokenInstructionsEndEveryFlowBeforeAnyRequest)
{
    // If a flow did send a request, it would come back as an answer with this text and fail the
    // comparison of kinds.
    server.answer(200, answerWith(QStringLiteral("never")));
    struct Case
    {
        const char *name;
        std::optional<QByteArray> file;
        Result::Kind kind;
    };
    // An empty list is valid JSON that holds nothing, so it counts as missing instructions. An
    // empty file is not JSON at all, so it counts as a decoding error, as do a wrong shape and an
    // unknown role.
    const std::vector<Case> cases {
        {"missing", std::nullopt, Result::Kind::aiError},
        {"an empty list", QByteArray("[]"), Result::Kind::aiError},
        {"an empty file", QByteArray(""), Result::Kind::decoding},
        {"not JSON", QByteArray("[{\"role\":"), Result::Kind::decoding},
        {"not a list", QByteArray("{\"role\": \"system\", \"content\": \"x\"}"),
         Result::Kind::decoding},
        {"an unknown role", QByteArray("[{\"role\": \"wizard\", \"content\": \"x\"}]"),
         Result::Kind::decoding},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // Every name is replaced, because each of the three flows below reads a file of its own.
        for (auto &[name, file] : files) {
            file = entry.file;
        }
        const std::vector<Result> results {
            outcome(service.insertPlaceholders(QStringLiteral("Hello"), false)),
            outcome(service.generateTemplate(QStringLiteral("A letter"), true)),
            outcome(service.resolveAIPlaceholder(QStringLiteral("in"), QStringLiteral("Do"),
                                                 std::nullopt)),
        };
        for (const Result &result : results) {
            EXPECT_EQ(result.kind, entry.kind) << result.text.toStdString();
            if (entry.kind == Result::Kind::aiError) {
                EXPECT_EQ(result.text, QString());
            }
        }
        // The count is for the whole test, so zero here also covers the cases before this one.
        EXPECT_EQ(server.requestCount(), 0u);
    }
    // A Result only says that it was an AIError, with an empty text. Catching the exception itself
    // shows which kind it is.
    files[AIInstructions::aiPlaceholder()] = QByteArray("[]");
    try {
        service.loadInstructions(AIInstructions::aiPlaceholder());
        ADD_FAILURE() << "an empty list was accepted";
    } catch (const AIError &error) {
        EXPECT_EQ(error.kind(), AIError::Kind::missingInstructions);
    }
}

TEST_F(AIServiceTest, AnAIPlaceholderSendsItsInputAndInstructionAndGetsTheAnswerUnchanged)
{
    // The marker and the blank at the end are there on purpose: both would change if this flow
    // rewrote or trimmed its answer.
    server.answer(200, answerWith(QStringLiteral("Kept <#text|as is#> ")));
    struct Case
    {
        std::optional<QString> input;
        QString message;
    };
    // An empty input and no input differ: QString() still sends the "Input:" line with nothing
    // after it, while nullopt leaves the line out.
    const std::vector<Case> cases {
        {QStringLiteral("Some text\nover two lines"),
         QStringLiteral("Input: Some text\nover two lines\nInstructions: Shorten it")},
        {QString(), QStringLiteral("Input: \nInstructions: Shorten it")},
        {std::nullopt, QStringLiteral("Instructions: Shorten it")},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Result result = outcome(service.resolveAIPlaceholder(
            cases[i].input, QStringLiteral("Shorten it"), std::nullopt));
        ASSERT_EQ(result.kind, Result::Kind::answer) << result.text.toStdString();
        EXPECT_EQ(result.text, QStringLiteral("Kept <#text|as is#> "));
        // Requests pile up over the loop, so case i is found at index i; the third case reads
        // at(2).
        const auto request = server.requests().at(i);
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.json()["model"], "gpt-5.4-nano");
        EXPECT_EQ(request.json()["messages"].size(), 2u);
        EXPECT_EQ(request.json()["messages"][0]["content"], "Mark the fields.");
        // Compares the whole object, so an additional key in the user's message would fail as
        // well.
        EXPECT_EQ(request.json()["messages"][1],
                  (json {{"role", "user"}, {"content", cases[i].message.toStdString()}}));
    }

    // A model of the token's own wins over the settings.
    const Result custom = outcome(service.resolveAIPlaceholder(
        std::nullopt, QStringLiteral("Hi"),
        AIModel::customAPI(
            {server.base() + QStringLiteral("/own"), {}, QStringLiteral("own"), 30})));
    EXPECT_EQ(custom.kind, Result::Kind::answer) << custom.text.toStdString();
    EXPECT_EQ(server.requests().back().path, "/own");
    EXPECT_EQ(server.requests().back().json()["model"], "own");
}

// The settings are read at every call; region "CN" always gets the custom endpoint.
TEST_F(AIServiceTest, ModelsFollowTheSettingsAtEveryCall)
{
    EXPECT_EQ(service.placeholderModel(), AIModel::openAI(QStringLiteral("gpt-5.4-nano")));
    EXPECT_EQ(service.templateGenerationModel(), AIModel::openAI(QStringLiteral("gpt-5.4-nano")));

    // Moves just the placeholder flow; the checks below expect template generation to stay with
    // OpenAI.
    useCustomEndpoint(Keys::placeholderProvider(), Keys::customPlaceholderModel());
    settings->setString(QStringLiteral("{\"X-Team\": \"quill\"}"), Keys::customRequestHeaders());
    settings->setString(QStringLiteral("45"), Keys::openAIRequestTimeout());
    // The timeout of 45 was stored under the OpenAI key, yet it belongs to the custom
    // configuration too. The headers are parsed from the JSON object in their setting.
    const CustomAPIConfiguration expected {server.base() + QStringLiteral("/custom/chat"),
                                           {{QStringLiteral("X-Team"), QStringLiteral("quill")}},
                                           QStringLiteral("local-model"),
                                           45};
    EXPECT_EQ(service.placeholderModel(), AIModel::customAPI(expected));
    EXPECT_EQ(service.templateGenerationModel(), AIModel::openAI(QStringLiteral("gpt-5.4-nano")));

    server.answer(200, answerWith(QStringLiteral("from the custom endpoint")));
    // Comparing models shows only what was chosen; this call shows that the path and the extra
    // header really reach the server.
    const Result answered
        = outcome(service.resolveAIPlaceholder(std::nullopt, QStringLiteral("Hi"), std::nullopt));
    EXPECT_EQ(answered.text, QStringLiteral("from the custom endpoint"));
    EXPECT_EQ(server.requests().back().path, "/custom/chat");
    EXPECT_EQ(server.requests().back().header("X-Team"), "quill");

    // The bare raw value that earlier settings screens wrote counts too.
    settings->setString(QStringLiteral("customAPI"), Keys::templateGenerationProvider());
    settings->setString(QStringLiteral("gen-model"), Keys::customTemplateGenerationModel());
    EXPECT_TRUE(service.templateGenerationModel().isCustomAPI());
    // A provider value that is not known falls back to OpenAI, even though a custom model name and
    // URL are still stored.
    settings->setString(QStringLiteral("\"somethingElse\""), Keys::templateGenerationProvider());
    EXPECT_TRUE(service.templateGenerationModel().isOpenAI());

    testsupport::ScopedDefaultLocale china("zh_CN");
    // The setting now names OpenAI outright, and the custom configuration is still returned, so
    // the region wins over the provider.
    settings->setString(QStringLiteral("\"openAI\""), Keys::placeholderProvider());
    EXPECT_EQ(service.placeholderModel(), AIModel::customAPI(expected));
    // Has to be an ASSERT, because the next check dereferences the custom configuration.
    ASSERT_TRUE(service.templateGenerationModel().isCustomAPI());
    EXPECT_EQ(service.templateGenerationModel().customAPIConfiguration()->model,
              QStringLiteral("gen-model"));
}

// A model is configured when it has what its own client needs: a name and a key that is not blank
// for OpenAI, a URL and a model for a custom endpoint. The editor gate adds a setting on top of
// that.
TEST_F(AIServiceTest, ConfiguredAndEditorGate)
{
    struct Case
    {
        const char *name;
        AIModel model;
        std::optional<QString> key;
        bool configured;
    };
    // The custom rows show that the key plays no part there: the complete one passes without a
    // key, and "sk" does not help when the URL or the model is empty.
    const std::vector<Case> cases {
        {"OpenAI with a key", AIModel::openAI(QStringLiteral("m")), QStringLiteral("sk"), true},
        {"OpenAI without a name", AIModel::openAI(QString()), QStringLiteral("sk"), false},
        {"OpenAI without a key", AIModel::openAI(QStringLiteral("m")), std::nullopt, false},
        {"OpenAI with a blank key", AIModel::openAI(QStringLiteral("m")), QStringLiteral(" \n\t "),
         false},
        {"custom with URL and model",
         AIModel::customAPI({QStringLiteral("u"), {}, QStringLiteral("m"), 0}), std::nullopt, true},
        {"custom without URL", AIModel::customAPI({QString(), {}, QStringLiteral("m"), 0}),
         QStringLiteral("sk"), false},
        {"custom without model", AIModel::customAPI({QStringLiteral("u"), {}, QString(), 0}),
         QStringLiteral("sk"), false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        // The keychain lasts over the loop, so a row without a key has to remove what an earlier
        // row stored.
        if (entry.key) {
            keychain->set(*entry.key, KeychainItems::openAIApiKey());
        } else {
            keychain->remove(KeychainItems::openAIApiKey());
        }
        EXPECT_EQ(service.isConfigured(entry.model), entry.configured);
    }

    // Sets the key again, so the gate test does not depend on the table's last row. With a usable
    // model in place, the first check shows that an unset setting means off.
    keychain->set(QStringLiteral("sk"), KeychainItems::openAIApiKey());
    EXPECT_FALSE(service.isEditorAIEnabled());
    // The setting is compared exactly: lower case, a blank at the end or other usual words for
    // "on" do not switch the features on.
    for (const char *off : {"yes", "YES ", "1", "true"}) {
        settings->setString(QString::fromLatin1(off), Keys::editorAIFeatures());
        EXPECT_FALSE(service.isEditorAIEnabled()) << off;
    }
    settings->setString(QStringLiteral("YES"), Keys::editorAIFeatures());
    EXPECT_TRUE(service.isEditorAIEnabled());
    // The setting is still "YES" here, so it is the lost key alone that closes the gate.
    keychain->remove(KeychainItems::openAIApiKey());
    EXPECT_FALSE(service.isEditorAIEnabled());
}

TEST_F(AIServiceTest, InsertPlaceholdersAndGenerateTemplateRewriteTheMarkers)
{
    // One answer with three marker types, so each flow below is checked against the same rewritten
    // text.
    server.answer(200,
                  answerWith(QStringLiteral("Dear <#text|Customer name#>, see you <#date|Day|"
                                            "dd.MM.yyyy#> at <#current-time|Now|HH:mm#>")));
    // The date token gains the language name from the locale. The time marker loses its label
    // "Now", gets a 0 in that place and has no language.
    const QString rewritten
        = QStringLiteral("Dear {@text|Customer name@}, see you {@date|Day|dd.MM.yyyy|English@} at "
                         "{@calculated-time|0|HH:mm@}");

    Result result = outcome(service.insertPlaceholders(QStringLiteral("Dear Anna, ..."), false));
    ASSERT_EQ(result.kind, Result::Kind::answer) << result.text.toStdString();
    EXPECT_EQ(result.text, rewritten);
    // Has to come before the next flow runs, because userMessage() expects that the server has
    // seen just one request.
    EXPECT_EQ(userMessage(), QStringLiteral("Dear Anna, ..."));

    result = outcome(service.generateTemplate(QStringLiteral("A meeting reply"), false));
    EXPECT_EQ(result.text, rewritten);
    EXPECT_EQ(server.requests().back().json()["messages"].back()["content"], "A meeting reply");

    // A rich template gets RTF, without attachments, as the stored form.
    result = outcome(service.generateTemplate(QStringLiteral("A meeting reply"), true));
    ASSERT_EQ(result.kind, Result::Kind::answer);
    EXPECT_TRUE(result.text.startsWith(QStringLiteral("{\\rtf1"))) << result.text.toStdString();
    // Decoding first makes this a comparison of the visible text, free of the RTF control words
    // around it.
    EXPECT_EQ(decodeRichText(result.text)->string(), rewritten);

    // The editor's flows use the template-generation model.
    useCustomEndpoint(Keys::templateGenerationProvider(), Keys::customTemplateGenerationModel());
    result = outcome(service.insertPlaceholders(QStringLiteral("x"), false));
    EXPECT_EQ(result.kind, Result::Kind::answer);
    EXPECT_EQ(server.requests().back().path, "/custom/chat");
    EXPECT_EQ(server.requests().back().json()["model"], "local-model");
}

// Makes the first five characters bold, "Hello" in most uses here, so a text passed in should have
// at least five. The bold start lets a test see whether formatting survives a round trip.
platform::AttributedString styledTemplate(const QString &text)
{
    platform::TextAttributes bold;
    bold.bold = true;
    platform::AttributedString styled(text);
    styled.setAttributes({0, 5}, bold);
    return styled;
}

// A rich template goes out as RTF source and the RTF answer comes back rewritten, each token with
// the attributes of its marker's first character.
TEST_F(AIServiceTest, ARichTemplateTravelsAsRtfAndKeepsItsFormatting)
{
    const QString stored = *encodeRichText(styledTemplate(QStringLiteral("Hello Anna, bye")));
    const platform::AttributedString answer
        = styledTemplate(QStringLiteral("Hello <#text|Name#>, bye"));
    platform::TextAttributes italic;
    italic.italic = true;
    platform::AttributedString marked = answer;
    // The range is start and length: "<#text|Name#>" begins at 6, after "Hello ", and is 13
    // characters long. The whole marker is italic and nothing after it is.
    marked.setAttributes({6, 13}, italic);
    server.answer(200, answerWith(*encodeRichText(marked)));

    const Result result = outcome(service.insertPlaceholders(stored, true));
    ASSERT_EQ(result.kind, Result::Kind::answer) << result.text.toStdString();
    EXPECT_TRUE(userMessage().startsWith(QStringLiteral("{\\rtf1")));
    // The formatting codes travel inside the message, so the text is decoded before it is compared
    // with the original.
    EXPECT_EQ(decodeRichText(userMessage())->string(), QStringLiteral("Hello Anna, bye"));

    const auto read = decodeRichText(result.text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string(), QStringLiteral("Hello {@text|Name@}, bye"));
    // "{@text|Name@}" happens to be 13 characters as well, so it covers 6 to 18. Position 18 is
    // its last character and still italic; 19 is the comma, which must not have picked the italics
    // up.
    EXPECT_TRUE(read->attributes(0).bold);
    EXPECT_TRUE(read->attributes(6).italic);
    EXPECT_TRUE(read->attributes(6 + 12).italic);
    EXPECT_FALSE(read->attributes(6 + 13).italic);

    // A plain answer to a rich template is read as plain text and still rewritten.
    server.answer(200, answerWith(QStringLiteral("Hi <#text|Name#>")));
    const Result plain = outcome(service.insertPlaceholders(stored, true));
    // The result of a rich flow is in the stored rich form even when the answer was plain, which
    // is why it can be decoded here.
    EXPECT_EQ(decodeRichText(plain.text)->string(), QStringLiteral("Hi {@text|Name@}"));
}

// A rich template that has no RTF form (an image too large to be written inline, though its
// RTFD container is fine) is refused before anything is sent.
TEST_F(AIServiceTest, ARichTemplateWithoutAnRtfFormIsRefusedBeforeSending)
{
    server.answer(200, answerWith(QStringLiteral("never")));
    platform::TextAttachment image;
    // 41,943,040 bytes, chosen to lie between two bounds: accepted by the RTFD container, too
    // large to be written inline into RTF. If either bound changes, this size has to be checked
    // again.
    image.contents = QByteArray(40 * 1024 * 1024, '\x7f');
    image.fileType = platform::TextAttachment::pngType;
    image.fileName = QStringLiteral("large.png");
    const std::optional<QString> stored
        = encodeRichText(platform::AttributedString(QStringLiteral("Look: "))
                         + platform::AttributedString::fromAttachment(image));
    // Stops here if the template could not be stored at all, because the refusal tested below is
    // that of the later conversion to RTF.
    ASSERT_TRUE(stored) << "the RTFD container is within its bound";
    const Result result = outcome(service.insertPlaceholders(*stored, true));
    EXPECT_EQ(result.kind, Result::Kind::aiError);
    EXPECT_EQ(result.text, QStringLiteral("Could not convert RTF format"));
    // The text of the error shows where it came from; the count shows that it was raised before
    // the request and not after it.
    EXPECT_EQ(server.requestCount(), 0u);
}

// An empty answer would replace the user's template with nothing: both editor flows refuse it
// before any rewriting, also for rich text, whose conversion would hide it as an empty document.
TEST_F(AIServiceTest, AnEmptyAnswerIsAnErrorForBothEditorFlows)
{
    const QString richTemplate = *encodeRichText(styledTemplate(QStringLiteral("Hello Anna")));
    // onlyRich marks a body that is empty only once it is read as RTF. For a plain template the
    // same source is a text with visible characters, so the plain flows are left out for it.
    struct Case
    {
        const char *name;
        std::string body;
        bool onlyRich;
    };
    // An answer without choices is treated like one with an empty content. The blanks include a
    // no-break space, so trimming has to cover more than ASCII.
    const std::vector<Case> cases {
        {"no choices", R"({"choices": []})", false},
        {"an empty content", answerWith(QString()), false},
        {"blanks and line breaks", answerWith(QStringLiteral(" \n\t \u00a0")), false},
        {"an empty RTF document", answerWith(QStringLiteral("{\\rtf1\\ansi \\par }")), true},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        server.answer(200, entry.body);
        // The rich flow runs in every case. With onlyRich unset, three more results are added, so
        // both flows are seen in plain and in rich form.
        std::vector<Result> results {outcome(service.insertPlaceholders(richTemplate, true))};
        if (!entry.onlyRich) {
            results.push_back(outcome(service.insertPlaceholders(QStringLiteral("Hello"), false)));
            results.push_back(outcome(service.generateTemplate(QStringLiteral("A"), false)));
            results.push_back(outcome(service.generateTemplate(QStringLiteral("A"), true)));
        }
        for (const Result &result : results) {
            EXPECT_EQ(result.kind, Result::Kind::aiError) << result.text.toStdString();
            EXPECT_EQ(result.text, QString());
        }
    }
    // A Result keeps neither the kind nor the description of this error, so both are checked on
    // the exception itself, without the service.
    try {
        throw AIError::emptyAnswer();
    } catch (const AIError &error) {
        EXPECT_EQ(error.kind(), AIError::Kind::emptyAnswer);
        EXPECT_FALSE(error.errorDescription().isEmpty());
    }
    // The AI placeholder takes any answer as it is.
    server.answer(200, R"({"choices": []})");
    const Result placeholder
        = outcome(service.resolveAIPlaceholder(std::nullopt, QStringLiteral("x"), std::nullopt));
    // The same body without choices was an error for the editor flows above; here it is a normal
    // answer with an empty text.
    EXPECT_EQ(placeholder.kind, Result::Kind::answer);
    EXPECT_EQ(placeholder.text, QString());
}

// Three failures from three places: the server's reply, the OpenAI client without a key, and the
// custom client without a URL. Each keeps its own message on its way through the service.
TEST_F(AIServiceTest, ClientErrorsPassThroughUnchanged)
{
    server.answer(401, R"({"error": {"message": "Incorrect API key", "type": "auth"}})");
    Result result = outcome(service.insertPlaceholders(QStringLiteral("Hello"), false));
    EXPECT_EQ(result.kind, Result::Kind::aiError);
    EXPECT_EQ(result.text, QStringLiteral("Incorrect API key"));

    keychain->remove(KeychainItems::openAIApiKey());
    result = outcome(service.generateTemplate(QStringLiteral("x"), false));
    EXPECT_EQ(result.text, QStringLiteral("AI API key is not set"));

    useCustomEndpoint(Keys::placeholderProvider(), Keys::customPlaceholderModel());
    // Has to follow useCustomEndpoint(), which stores a URL that this line then clears again.
    settings->setString(QString(), Keys::customServerUrl());
    result = outcome(service.resolveAIPlaceholder(std::nullopt, QStringLiteral("x"), std::nullopt));
    EXPECT_EQ(result.text, QStringLiteral("AI API URL is not set"));
    // Only the 401 came from the server. The other two failures were found before anything was
    // sent, so they add no request.
    EXPECT_EQ(server.requestCount(), 1u);
}

// --- the markup rewrite

class ConvertPlaceholdersTest : public AIServiceTest
{ };

TEST_F(ConvertPlaceholdersTest, MarkersBecomeTokensAsTheTableSays)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // The part after the type is the label. A text marker keeps it and drops the rest; a date
    // marker keeps it with its pattern and gains the language; the two current markers replace it
    // with 0. A marker that does not fit stays in the text exactly as it was, so no part of the
    // answer is lost.
    const std::vector<Case> cases {
        {"no markers at all", "no markers at all"},
        {"<#text|Customer name#>", "{@text|Customer name@}"},
        {"<#text|Name|ignored#>", "{@text|Name@}"},
        {"<#date|Due date|dd.MM.yyyy#>", "{@date|Due date|dd.MM.yyyy|English@}"},
        {"<#current-date|Today|d MMM#>", "{@calculated-date|0|d MMM|English@}"},
        {"<#current-time|Now|HH:mm#>", "{@calculated-time|0|HH:mm@}"},
        // A date marker needs its pattern; types are compared exactly.
        {"<#date|Birthday#>", "<#date|Birthday#>"},
        {"<#date|Birthday|   #>", "<#date|Birthday|   #>"},
        {"<#Text|Name#>", "<#Text|Name#>"},
        {"<#number|Count#>", "<#number|Count#>"},
        {"<#text|#>", "<#text|#>"},
        // The extra part may hold "|", which the token escapes; it is trimmed.
        {"<#current-time|Now| HH|mm #>", "{@calculated-time|0|HH\\|mm@}"},
        // Two in one line, in their order; the text around them unchanged.
        {"A <#text|First#> and <#text|Second#>.", "A {@text|First@} and {@text|Second@}."},
        {"<#text|A#><#text|B#>", "{@text|A@}{@text|B@}"},
        // Labels are trimmed by the token writer.
        {"<#text|  Padded  #>", "{@text|Padded@}"},
        {"<#text|multi\nline#>", "{@text|multi\nline@}"},
        {"unclosed <#text|Name", "unclosed <#text|Name"},
    };
    for (const Case &entry : cases) {
        EXPECT_EQ(service.convertPlaceholders(entry.text, false), entry.expected)
            << entry.text.toStdString();
    }
    {
        // The block limits this locale to the one check. The language is written under its own
        // name, so German gives "Deutsch" where the rows above have "English".
        testsupport::ScopedDefaultLocale german("de_DE");
        EXPECT_EQ(service.convertPlaceholders(QStringLiteral("<#date|Tag|d.M.#>"), false),
                  QStringLiteral("{@date|Tag|d.M.|Deutsch@}"));
    }
}

// Emoji, combining marks and characters of other scripts around, inside and between markers:
// ranges are UTF-16 and handled from the end, so nothing shifts.
TEST_F(ConvertPlaceholdersTest, UnicodeAroundAndInsideMarkers)
{
    // The family emoji in the first row is 8 UTF-16 units, three pairs and two joiners, so the
    // marker after the blank starts at 9 although it looks like the third character. Types with
    // "_", "-" or letters of another script are not known and stay as they are.
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("👩‍👩‍👧 <#text|Name 🎉#> e\u0301 <#text|Café#> 中文"),
         QStringLiteral("👩‍👩‍👧 {@text|Name 🎉@} e\u0301 {@text|Café@} 中文")},
        {QStringLiteral("<#text|e\u0301\u0301#>🇩🇪<#current-time|Zeit|HH:mm 🕐#>"),
         QStringLiteral("{@text|e\u0301\u0301@}🇩🇪{@calculated-time|0|HH:mm 🕐@}")},
        {QStringLiteral("<#text_1|x#> <#text-2|y#> <#тип|z#>"),
         QStringLiteral("<#text_1|x#> <#text-2|y#> <#тип|z#>")},
        // "#" ends a marker early and "|" cannot stand in a label.
        {QStringLiteral("<#text|Issue #12#>"), QStringLiteral("<#text|Issue #12#>")},
        {QStringLiteral("<#text|a|b|c#>"), QStringLiteral("{@text|a@}")},
        {QStringLiteral("<#date|When|yyyy|MM#>"),
         QStringLiteral("{@date|When|yyyy\\|MM|English@}")},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(service.convertPlaceholders(entry.text, false), entry.expected)
            << entry.text.toStdString();
    }
}

TEST_F(ConvertPlaceholdersTest, RichTextIsReadAndWrittenInItsStoredForm)
{
    // Without markers a rich text is still written again: as RTF, or as base64 RTFD with images.
    const QString plainStored = *encodeRichText(styledTemplate(QStringLiteral("Hello there")));
    // There is no marker to replace, so this shows what reading and writing alone do to the text.
    const QString again = service.convertPlaceholders(plainStored, true);
    EXPECT_TRUE(again.startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_EQ(decodeRichText(again)->string(), QStringLiteral("Hello there"));

    platform::TextAttachment image;
    // The bytes need not be a picture, as the type is declared separately and nothing in this test
    // draws it.
    image.contents = QByteArray("not really a png");
    image.fileType = platform::TextAttachment::pngType;
    image.fileName = QStringLiteral("a.png");
    platform::AttributedString withImage = styledTemplate(QStringLiteral("Hello <#text|Who#> "));
    // The image comes after the marker, so it also shows that replacing text in front of an
    // attachment leaves the attachment in place.
    withImage = withImage + platform::AttributedString::fromAttachment(image);
    const QString rtfd = service.convertPlaceholders(*encodeRichText(withImage), true);
    // Plain RTF source starts with a brace and a backslash, so a result that decodes as base64 is
    // the container form that the image requires.
    ASSERT_TRUE(platform::Base64::decode(rtfd.toUtf8()));
    const auto read = decodeRichText(rtfd);
    EXPECT_EQ(read->attachments().size(), 1u);
    // U+FFFC is the character that stands for the image in the text. It is still last, behind the
    // blank that followed the marker.
    EXPECT_EQ(read->string(), QStringLiteral("Hello {@text|Who@} \uFFFC"));
    EXPECT_TRUE(read->attributes(0).bold);

    // Text that is not rich is rewritten as plain text and comes back as RTF.
    const QString fromPlain = service.convertPlaceholders(QStringLiteral("<#text|N#>"), true);
    EXPECT_EQ(decodeRichText(fromPlain)->string(), QStringLiteral("{@text|N@}"));
}

// --- a real reader of the RTF

QString unrtfText(const QString &rtf, QString *problem)
{
    // Returns the text that the external program unrtf reads from the RTF. On failure the result
    // is empty and *problem says why; on success *problem is not touched, so the caller has to
    // pass in an empty string.
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (unrtf.isEmpty()) {
        *problem = QStringLiteral("unrtf is not installed");
        return {};
    }
    // Removed with its content when the function returns, by which time the program has finished
    // reading the file.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("rewritten.rtf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf.toUtf8()) < 0) {
        *problem = QStringLiteral("cannot write the RTF file");
        return {};
    }
    // Closing writes out what is still buffered; without it the other process could find a file
    // that is incomplete.
    file.close();
    QProcess process;
    process.start(unrtf, {QStringLiteral("--html"), file.fileName()});
    // The order matters: the exit code means something only after the process has finished. The
    // wait also returns false when the program could not be started or takes longer than 60
    // seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *problem
            = QStringLiteral("unrtf failed: ") + QString::fromUtf8(process.readAllStandardError());
        return {};
    }
    // The HTML output names every character, where its text output falls back to Latin-1.
    QTextDocument document;
    // Loading the HTML into a document resolves entities and drops the tags, so the comparison is
    // about characters and not about how unrtf writes its markup.
    document.setHtml(QString::fromUtf8(process.readAllStandardOutput()));
    // Line separators become ordinary line breaks, and the white space around the text is cut off
    // so that it cannot upset the comparison.
    return document.toPlainText().replace(QChar(QChar::LineSeparator), QLatin1Char('\n')).trimmed();
}

TEST_F(ConvertPlaceholdersTest, ARealReaderSeesTheRewrittenTextInTheRtf)
{
    // unrtf drops the text that directly follows a character written with its fallback ("\u233?")
    // when that text is not a control word, so each such character here is followed by a blank.
    const QString text = QStringLiteral("Dear <#text|😀 Name#>, on <#date|Tag|d. MMMM#> "
                                        "café e\u0301 | # <#current-time|Now|HH:mm#> 中文");
    // The "|" and "#" between the markers belong to no marker, so they have to come through as
    // ordinary text.
    const QString expected
        = QStringLiteral("Dear {@text|😀 Name@}, on {@date|Tag|d. MMMM|English@} café e\u0301 | # "
                         "{@calculated-time|0|HH:mm@} 中文");
    const QString rewritten
        = service.convertPlaceholders(*encodeRichText(styledTemplate(text)), true);
    // Checks the text with the project's own decoder first. If this holds and the comparison at
    // the end does not, the rewrite is right and the difference lies in how the RTF is written or
    // read.
    ASSERT_EQ(decodeRichText(rewritten)->string(), expected);

    QString problem;
    const QString read = unrtfText(rewritten, &problem);
    if (!problem.isEmpty()) {
        // Looks for words from the message that unrtfText() sets, so the two have to change
        // together; otherwise a machine without the program would report a failure instead of a
        // skipped test.
        if (problem.contains(QStringLiteral("not installed"))) {
            GTEST_SKIP() << problem.toStdString();
        }
        FAIL() << problem.toStdString();
    }
    EXPECT_EQ(read, expected) << read.toStdString();
}

} // namespace
