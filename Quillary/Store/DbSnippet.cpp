/*
 * Wraps one managed object as a snippet record, with a typed getter and setter for each attribute.
 * The key functions are the single source of attribute names: the entity description declares them
 * with their types, and the accessors use the same names. Optional attributes travel as optionals
 * in both directions, whereas numbers and the flag fall back to zero or false when absent. Setters
 * change only their own attribute and do not save, so related fields and the save itself are left
 * to the caller.
 */
#include "Quillary/Store/DbSnippet.h"

#include "Platform/Persistence/ManagedObjectContext.h"

#include <QVariant>

namespace quillary {

namespace {

// An empty optional becomes an invalid QVariant, which stands for "no value". A present value
// keeps its own type, so a QUuid is passed as a QUuid and not as text. For example, an optional
// holding "" gives a valid QVariant with an empty string, but std::nullopt gives an invalid one.
template<typename T>
QVariant toVariant(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

// Each key is built on the first call and lives until the program ends, so the returned reference
// can be kept. The text is the attribute's name in the model, so changing it changes the schema
// and not just this code.
const QString &DbSnippet::Keys::cloudHash()
{
    static const QString key = QStringLiteral("cloudHash");
    return key;
}

const QString &DbSnippet::Keys::cloudTimestamp()
{
    static const QString key = QStringLiteral("cloudTimestamp");
    return key;
}

const QString &DbSnippet::Keys::collection()
{
    static const QString key = QStringLiteral("collection");
    return key;
}

const QString &DbSnippet::Keys::createdAt()
{
    static const QString key = QStringLiteral("createdAt");
    return key;
}

const QString &DbSnippet::Keys::id()
{
    static const QString key = QStringLiteral("id");
    return key;
}

const QString &DbSnippet::Keys::keyword()
{
    static const QString key = QStringLiteral("keyword");
    return key;
}

const QString &DbSnippet::Keys::lastUpdateAt()
{
    static const QString key = QStringLiteral("lastUpdateAt");
    return key;
}

const QString &DbSnippet::Keys::lastUsedAt()
{
    static const QString key = QStringLiteral("lastUsedAt");
    return key;
}

const QString &DbSnippet::Keys::lowercasedName()
{
    static const QString key = QStringLiteral("lowercasedName");
    return key;
}

const QString &DbSnippet::Keys::modelVersion()
{
    static const QString key = QStringLiteral("modelVersion");
    return key;
}

const QString &DbSnippet::Keys::name()
{
    static const QString key = QStringLiteral("name");
    return key;
}

const QString &DbSnippet::Keys::quickAccessMenu()
{
    static const QString key = QStringLiteral("quickAccessMenu");
    return key;
}

const QString &DbSnippet::Keys::resolveCounter()
{
    static const QString key = QStringLiteral("resolveCounter");
    return key;
}

const QString &DbSnippet::Keys::snippetDescription()
{
    static const QString key = QStringLiteral("snippetDescription");
    return key;
}

const QString &DbSnippet::Keys::syntaxDisplayName()
{
    static const QString key = QStringLiteral("syntaxDisplayName");
    return key;
}

const QString &DbSnippet::Keys::syntaxRaw()
{
    static const QString key = QStringLiteral("syntaxRaw");
    return key;
}

const QString &DbSnippet::Keys::tags()
{
    static const QString key = QStringLiteral("tags");
    return key;
}

const QString &DbSnippet::Keys::templateText()
{
    // The attribute is called "template", a reserved word in C++, so the function needs another
    // name. This is the one key whose text differs from its function's name.
    static const QString key = QStringLiteral("template");
    return key;
}

const QString &DbSnippet::Keys::templatePlainText()
{
    static const QString key = QStringLiteral("templatePlainText");
    return key;
}

const QString &DbSnippet::Keys::version()
{
    static const QString key = QStringLiteral("version");
    return key;
}

const QString &DbSnippet::entityName()
{
    static const QString name = QStringLiteral("DbSnippet");
    return name;
}

// The types here have to agree with the accessors below: Uuid is read with uuid(), Date with
// date(), Text with string(), Boolean with boolean() and both integer widths with integer(). A new
// attribute needs a key, an entry here and an accessor pair.
platform::EntityDescription DbSnippet::entityDescription()
{
    using platform::AttributeType;
    return platform::EntityDescription(entityName(),
                                       {
                                           {Keys::cloudHash(), AttributeType::Uuid},
                                           {Keys::cloudTimestamp(), AttributeType::Date},
                                           {Keys::collection(), AttributeType::Text},
                                           {Keys::createdAt(), AttributeType::Date},
                                           {Keys::id(), AttributeType::Text},
                                           {Keys::keyword(), AttributeType::Text},
                                           {Keys::lastUpdateAt(), AttributeType::Date},
                                           {Keys::lastUsedAt(), AttributeType::Date},
                                           {Keys::lowercasedName(), AttributeType::Text},
                                           {Keys::modelVersion(), AttributeType::Integer32},
                                           {Keys::name(), AttributeType::Text},
                                           {Keys::quickAccessMenu(), AttributeType::Boolean},
                                           {Keys::resolveCounter(), AttributeType::Integer64},
                                           {Keys::snippetDescription(), AttributeType::Text},
                                           {Keys::syntaxDisplayName(), AttributeType::Text},
                                           {Keys::syntaxRaw(), AttributeType::Text},
                                           {Keys::tags(), AttributeType::Text},
                                           {Keys::templateText(), AttributeType::Text},
                                           {Keys::templatePlainText(), AttributeType::Text},
                                           {Keys::version(), AttributeType::Integer64},
                                       });
}

// The request names only the entity. A filter or an order has to be set on the returned value.
platform::FetchRequest DbSnippet::fetchRequest()
{
    return platform::FetchRequest(entityName());
}

// Creates the record in the given context and returns its wrapper. No attribute is filled in and
// nothing is saved here, so the caller sets at least the id and the texts before saving.
DbSnippet DbSnippet::insert(platform::ManagedObjectContext &context)
{
    return DbSnippet(context.insertObject(entityName()));
}

// The object must not be null, because the accessors dereference it without a check.
DbSnippet::DbSnippet(platform::ManagedObjectPtr object)
    : m_object(std::move(object))
{ }

std::optional<QUuid> DbSnippet::cloudHash() const
{
    return m_object->uuid(Keys::cloudHash());
}

void DbSnippet::setCloudHash(const std::optional<QUuid> &value)
{
    m_object->setValue(Keys::cloudHash(), toVariant(value));
}

std::optional<QDateTime> DbSnippet::cloudTimestamp() const
{
    return m_object->date(Keys::cloudTimestamp());
}

void DbSnippet::setCloudTimestamp(const std::optional<QDateTime> &value)
{
    m_object->setValue(Keys::cloudTimestamp(), toVariant(value));
}

std::optional<QString> DbSnippet::collection() const
{
    return m_object->string(Keys::collection());
}

void DbSnippet::setCollection(const std::optional<QString> &value)
{
    m_object->setValue(Keys::collection(), toVariant(value));
}

std::optional<QDateTime> DbSnippet::createdAt() const
{
    return m_object->date(Keys::createdAt());
}

void DbSnippet::setCreatedAt(const std::optional<QDateTime> &value)
{
    m_object->setValue(Keys::createdAt(), toVariant(value));
}

std::optional<QString> DbSnippet::id() const
{
    return m_object->string(Keys::id());
}

// Uniqueness is not checked here. Two records can carry the same id, as happens when
// replaceUnsharedSnippets is given two snippets with one new id, so a lookup by id must allow for
// more than one match.
void DbSnippet::setId(const std::optional<QString> &value)
{
    m_object->setValue(Keys::id(), toVariant(value));
}

std::optional<QString> DbSnippet::keyword() const
{
    return m_object->string(Keys::keyword());
}

void DbSnippet::setKeyword(const std::optional<QString> &value)
{
    m_object->setValue(Keys::keyword(), toVariant(value));
}

std::optional<QDateTime> DbSnippet::lastUpdateAt() const
{
    return m_object->date(Keys::lastUpdateAt());
}

// No other setter touches this date, so code that edits a snippet has to set it as well if the
// edit should show.
void DbSnippet::setLastUpdateAt(const std::optional<QDateTime> &value)
{
    m_object->setValue(Keys::lastUpdateAt(), toVariant(value));
}

std::optional<QDateTime> DbSnippet::lastUsedAt() const
{
    return m_object->date(Keys::lastUsedAt());
}

void DbSnippet::setLastUsedAt(const std::optional<QDateTime> &value)
{
    m_object->setValue(Keys::lastUsedAt(), toVariant(value));
}

std::optional<QString> DbSnippet::lowercasedName() const
{
    return m_object->string(Keys::lowercasedName());
}

// Stored exactly as given; nothing here lowercases it. After setName("Hello") the old lowercased
// name remains until this is called with "hello", so the two calls belong together.
void DbSnippet::setLowercasedName(const std::optional<QString> &value)
{
    m_object->setValue(Keys::lowercasedName(), toVariant(value));
}

std::optional<QString> DbSnippet::name() const
{
    return m_object->string(Keys::name());
}

void DbSnippet::setName(const std::optional<QString> &value)
{
    m_object->setValue(Keys::name(), toVariant(value));
}

std::optional<QString> DbSnippet::snippetDescription() const
{
    return m_object->string(Keys::snippetDescription());
}

void DbSnippet::setSnippetDescription(const std::optional<QString> &value)
{
    m_object->setValue(Keys::snippetDescription(), toVariant(value));
}

std::optional<QString> DbSnippet::syntaxDisplayName() const
{
    return m_object->string(Keys::syntaxDisplayName());
}

void DbSnippet::setSyntaxDisplayName(const std::optional<QString> &value)
{
    m_object->setValue(Keys::syntaxDisplayName(), toVariant(value));
}

std::optional<QString> DbSnippet::syntaxRaw() const
{
    return m_object->string(Keys::syntaxRaw());
}

// Independent of the syntax display name, so changing one leaves the other as it was.
void DbSnippet::setSyntaxRaw(const std::optional<QString> &value)
{
    m_object->setValue(Keys::syntaxRaw(), toVariant(value));
}

std::optional<QString> DbSnippet::tags() const
{
    return m_object->string(Keys::tags());
}

// The tags are one text attribute. Joining and splitting individual tags is up to the caller.
void DbSnippet::setTags(const std::optional<QString> &value)
{
    m_object->setValue(Keys::tags(), toVariant(value));
}

std::optional<QString> DbSnippet::templateText() const
{
    return m_object->string(Keys::templateText());
}

void DbSnippet::setTemplateText(const std::optional<QString> &value)
{
    m_object->setValue(Keys::templateText(), toVariant(value));
}

std::optional<QString> DbSnippet::templatePlainText() const
{
    return m_object->string(Keys::templatePlainText());
}

// Not derived from the template text. Whoever changes the template must also pass the matching
// plain text, or the record keeps the old one.
void DbSnippet::setTemplatePlainText(const std::optional<QString> &value)
{
    m_object->setValue(Keys::templatePlainText(), toVariant(value));
}

qint32 DbSnippet::modelVersion() const
{
    // A missing value reads as 0, the same as a stored 0. The cast narrows to the 32 bits declared
    // in the entity description, and the setter's parameter type keeps values written through it
    // within that range.
    return qint32(m_object->integer(Keys::modelVersion()).value_or(0));
}

void DbSnippet::setModelVersion(qint32 value)
{
    // A plain number is always a value, so unlike the optional setters this one cannot clear the
    // attribute.
    m_object->setValue(Keys::modelVersion(), value);
}

bool DbSnippet::quickAccessMenu() const
{
    // A record whose flag was never set counts as not being in the menu.
    return m_object->boolean(Keys::quickAccessMenu()).value_or(false);
}

void DbSnippet::setQuickAccessMenu(bool value)
{
    m_object->setValue(Keys::quickAccessMenu(), value);
}

qint64 DbSnippet::resolveCounter() const
{
    return m_object->integer(Keys::resolveCounter()).value_or(0);
}

// Writes an absolute value and does not add to the old one. To count one more use, read the
// counter and write it back increased, for instance 4 read and 5 written; a record without a
// counter starts from 0.
void DbSnippet::setResolveCounter(qint64 value)
{
    m_object->setValue(Keys::resolveCounter(), value);
}

qint64 DbSnippet::version() const
{
    return m_object->integer(Keys::version()).value_or(0);
}

// The version does not advance by itself when other attributes change; the caller chooses the
// number and writes it.
void DbSnippet::setVersion(qint64 value)
{
    m_object->setValue(Keys::version(), value);
}

} // namespace quillary
