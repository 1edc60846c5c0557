/*
 * Builds the small app that the command line tests run against: one entity type with a query, four
 * intents and a shortcut, all placed in a package. An intent's perform lambda moves its parameters
 * into a coroutine, which records them in FakeApp::runs() before doing anything else, so a test
 * can tell whether an intent ran and with what. The record is static and shared by all FakeApp
 * objects; constructing one empties it. Tests address parameters, properties and notes by index,
 * so the order in which they are added here matters.
 */
#include "FakeIntents.h"

#include <stdexcept>

namespace intentstest {

using namespace platform;

namespace {

// The folders come as Work, Home, Work, so grouping has to bring n1 and n3 together across n2. A
// new list is built per call, so callers cannot change one another's notes.
std::vector<Entity> allNotes()
{
    return {note(QStringLiteral("n1"), QStringLiteral("Alpha"), QStringLiteral("Work")),
            note(QStringLiteral("n2"), QStringLiteral("Beta"), QStringLiteral("Home")),
            note(QStringLiteral("n3"), QStringLiteral("Gamma"), QStringLiteral("Work"))};
}

class NoteQuery : public EntityQuery
{
public:
    // Results follow the order of allNotes, not of the identifiers, and an unknown identifier is
    // left out without an error: asking for n3 and zz gives n3 alone. The list is taken by value,
    // so the coroutine owns its copy.
    QCoro::Task<std::vector<Entity>> entitiesFor(QStringList identifiers) override
    {
        std::vector<Entity> found;
        for (const auto &entity : allNotes()) {
            if (identifiers.contains(entity.id())) {
                found.push_back(entity);
            }
        }
        co_return found;
    }

    QCoro::Task<EntityCollection> suggestedEntities() override { co_return sectioned(allNotes()); }

    bool supportsStringQuery() const override { return true; }

    QCoro::Task<EntityCollection> entitiesMatching(QString text) override
    {
        std::vector<Entity> kept;
        for (const auto &entity : allNotes()) {
            // Looks for the text anywhere in the title, ignoring case: "ETA" finds "Beta".
            if (entity.displayRepresentation().title.contains(text, Qt::CaseInsensitive)) {
                kept.push_back(entity);
            }
        }
        co_return sectioned(kept);
    }

private:
    // Groups by folder, with sections in order of first appearance: all notes give Work with n1
    // and n3, then Home with n2. No notes give no sections, so an empty section never occurs.
    static EntityCollection sectioned(const std::vector<Entity> &notes)
    {
        EntityCollection collection;
        for (const auto &entity : notes) {
            // std::get throws if the value is not a text, so this relies on note() having set the
            // folder.
            const auto folder = std::get<QString>(entity.value(QStringLiteral("folder")));
            auto section = std::find_if(collection.sections.begin(), collection.sections.end(),
                                        [&](const EntitySection &s) { return s.title == folder; });
            if (section == collection.sections.end()) {
                collection.sections.push_back({folder, {}});
                // push_back may move the sections and invalidate the old iterator, so it is
                // fetched again.
                section = collection.sections.end() - 1;
            }
            section->items.push_back(entity);
        }
        return collection;
    }
};

QCoro::Task<IntentResult> echo(IntentParameters parameters)
{
    FakeApp::runs().push_back(parameters);
    co_return IntentResult(parameters.text(QStringLiteral("text")).value_or(QString()),
                           QStringLiteral("Echoed"));
}

QCoro::Task<IntentResult> pickNote(IntentParameters parameters)
{
    FakeApp::runs().push_back(parameters);
    // The entity is dereferenced unchecked. That holds because the parameter is declared as
    // required, so the intent must not be run without it.
    co_return IntentResult(*parameters.entity(QStringLiteral("note")));
}

QCoro::Task<IntentResult> listNotes(IntentParameters parameters)
{
    FakeApp::runs().push_back(parameters);
    // The parameter is optional here; leaving it out returns an empty list.
    co_return IntentResult(
        parameters.entities(QStringLiteral("notes")).value_or(std::vector<Entity>()));
}

QCoro::Task<IntentResult> fail(IntentParameters parameters)
{
    FakeApp::runs().push_back(parameters);
    throw std::runtime_error("Note not found");
    // Never reached, but the co_return is what makes this function a coroutine. The exception
    // therefore travels in the task to whoever awaits it, as in a real intent.
    co_return IntentResult();
}

QCoro::Task<QStringList> folderOptions()
{
    co_return QStringList {QStringLiteral("Home"), QStringLiteral("Work")};
}

// "blue" and "Deep Blue" differ in more than case, so tests can tell the stored value from the
// title shown to people.
IntentEnum colourEnum()
{
    return {QStringLiteral("Colour"),
            QStringLiteral("Colour"),
            {{QStringLiteral("red"), QStringLiteral("Red")},
             {QStringLiteral("blue"), QStringLiteral("Deep Blue")}}};
}

} // namespace

// Makes an entity shown with the name as title and the folder as subtitle. The "tags" property is
// deliberately not set, so a full note also covers a property without a value.
Entity note(const QString &id, const QString &name, const QString &folder)
{
    Entity entity(QStringLiteral("Note"), id, {name, folder});
    entity.setValue(QStringLiteral("id"), id);
    entity.setValue(QStringLiteral("name"), name);
    entity.setValue(QStringLiteral("folder"), folder);
    // The 123 milliseconds are there to show up in the output: a format that cut them off would be
    // noticed.
    entity.setValue(QStringLiteral("created"),
                    QDateTime(QDate(2026, 1, 5), QTime(10, 0, 0, 123), Qt::UTC));
    entity.setValue(QStringLiteral("count"), qint64(3));
    return entity;
}

std::vector<IntentParameters> &FakeApp::runs()
{
    // Created on first use and kept until the program ends, so references handed out stay valid;
    // clear() still invalidates references to its elements.
    static std::vector<IntentParameters> recorded;
    return recorded;
}

FakeApp::FakeApp()
{
    runs().clear();
    package.applicationName = QStringLiteral("Notary");

    EntityType noteType;
    noteType.typeName = QStringLiteral("Note");
    noteType.displayName = QStringLiteral("Note");
    // This order is the one in which the properties appear in JSON, and index 5 has to stay
    // "created" for the tests.
    noteType.properties
        = {{QStringLiteral("id"), QStringLiteral("Id"), PropertyType::text, false},
           {QStringLiteral("name"), QStringLiteral("Name"), PropertyType::text, false},
           {QStringLiteral("folder"), QStringLiteral("Folder"), PropertyType::text, true},
           {QStringLiteral("tags"), QStringLiteral("Tags"), PropertyType::textList, true},
           {QStringLiteral("count"), QStringLiteral("Count"), PropertyType::integer, false},
           {QStringLiteral("created"), QStringLiteral("Created"), PropertyType::date, false}};
    noteType.query = std::make_shared<NoteQuery>();
    // Entities built from a snapshot may lack a name. The variant is checked first, because
    // std::get would throw; {"id":"x1"} is then shown as "x1".
    noteType.display = [](const Entity &entity) {
        const auto name = entity.value(QStringLiteral("name"));
        return DisplayRepresentation {
            std::holds_alternative<QString>(name) ? std::get<QString>(name) : entity.id(),
            std::nullopt};
    };
    package.entityTypes.push_back(noteType);

    IntentDefinition echoIntent;
    echoIntent.typeName = QStringLiteral("EchoIntent");
    echoIntent.title = QStringLiteral("Echo Text");
    echoIntent.description = QStringLiteral("Says it back.");
    auto text = IntentParameter::make(QStringLiteral("text"), QStringLiteral("Text"),
                                      ParameterType::text, true);
    auto words = IntentParameter::make(QStringLiteral("words"), QStringLiteral("Words"),
                                       ParameterType::textList);
    auto loud = IntentParameter::make(QStringLiteral("loud"), QStringLiteral("Loud"),
                                      ParameterType::boolean);
    loud.defaultValue = true;
    auto colour = IntentParameter::make(QStringLiteral("colour"), QStringLiteral("Colour"),
                                        ParameterType::enumeration);
    colour.enumeration = colourEnum();
    // The default is the value, not the title "Red".
    colour.defaultValue = QStringLiteral("red");
    auto folder = IntentParameter::make(QStringLiteral("folder"), QStringLiteral("Folder"),
                                        ParameterType::text);
    folder.optionsProvider = [] { return folderOptions(); };
    // Tests rely on the positions: text 0, words 1, loud 2, colour 3, folder 4.
    echoIntent.parameters = {text, words, loud, colour, folder};
    echoIntent.summary.switchParameter = QStringLiteral("colour");
    // The first case applies to the colour "blue"; the one without a value is the fallback, so the
    // default "red" gets "Echo ${text}" with loud listed beside it.
    echoIntent.summary.cases
        = {{QStringLiteral("blue"), QStringLiteral("Echo ${text} in blue"), {}},
           {std::nullopt, QStringLiteral("Echo ${text}"), {QStringLiteral("loud")}}};
    echoIntent.resultType = QStringLiteral("String");
    echoIntent.perform = [](IntentParameters p) { return echo(std::move(p)); };
    package.intents.push_back(echoIntent);

    IntentDefinition pick;
    pick.typeName = QStringLiteral("PickNoteIntent");
    pick.title = QStringLiteral("Pick Note");
    auto noteParameter = IntentParameter::make(QStringLiteral("note"), QStringLiteral("Note"),
                                               ParameterType::entity, true);
    noteParameter.entityTypeName = QStringLiteral("Note");
    pick.parameters = {noteParameter};
    pick.summary = ParameterSummary::fixed(QStringLiteral("Pick ${note}"));
    pick.resultType = QStringLiteral("Note");
    pick.perform = [](IntentParameters p) { return pickNote(std::move(p)); };
    package.intents.push_back(pick);

    IntentDefinition list;
    list.typeName = QStringLiteral("ListNotesIntent");
    list.title = QStringLiteral("List Notes");
    auto notes = IntentParameter::make(QStringLiteral("notes"), QStringLiteral("Notes"),
                                       ParameterType::entityList);
    notes.entityTypeName = QStringLiteral("Note");
    list.parameters = {notes};
    list.resultType = QStringLiteral("[Note]");
    list.perform = [](IntentParameters p) { return listNotes(std::move(p)); };
    package.intents.push_back(list);

    IntentDefinition failing;
    failing.typeName = QStringLiteral("FailIntent");
    failing.title = QStringLiteral("Fail");
    // Takes no parameters, so nothing can stop it before it runs and the only failure is its own
    // exception.
    failing.perform = [](IntentParameters p) { return fail(std::move(p)); };
    package.intents.push_back(failing);

    AppShortcut shortcut;
    shortcut.intentTypeName = QStringLiteral("EchoIntent");
    // Fills the one required parameter of EchoIntent, so the phrase can run without further input.
    // The phrase itself contains the placeholder and is spoken as "Echo hello in Notary".
    shortcut.parameters.set(QStringLiteral("text"), QStringLiteral("hello"));
    shortcut.phrases = {QStringLiteral("Echo hello in ${applicationName}")};
    shortcut.shortTitle = QStringLiteral("Echo Hello");
    shortcut.systemImageName = QStringLiteral("speaker");
    package.shortcuts.push_back(shortcut);
}

} // namespace intentstest
