#pragma once

#include "Platform/Persistence/EntityDescription.h"
#include "Platform/Persistence/FetchRequest.h"
#include "Platform/Persistence/ManagedObject.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillary {

// A record of the entity "DbSetting". It is part of the model and of every store so that files
// written by other versions stay readable; nothing reads or writes it otherwise.
class DbSetting
{
public:
    struct Keys
    {
        static const QString &data();
        static const QString &key();
        static const QString &value();
    };

    static const QString &entityName();
    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    explicit DbSetting(platform::ManagedObjectPtr object);

    const platform::ManagedObjectPtr &object() const { return m_object; }

    std::optional<QByteArray> data() const;
    void setData(const std::optional<QByteArray> &value);
    std::optional<QString> key() const;
    void setKey(const std::optional<QString> &value);
    std::optional<QString> value() const;
    void setValue(const std::optional<QString> &value);

private:
    platform::ManagedObjectPtr m_object;
};

} // namespace quillary
