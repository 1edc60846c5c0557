#pragma once

#include "Platform/Intents/IntentsPackage.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QTextStream>

namespace platform {

// The command-line face of the automation runtime:
//   list | describe ACTION | run ACTION [--param value ...] | options ACTION PARAM
//   entities [TYPE [--matching TEXT | --id ID ...]] | phrase "TEXT" | help
// ACTION is an intent's type name or title, TYPE an entity type's name or display name. Results
// go to `out` as JSON; failures go to `err` as their description, with a non-zero exit code.
class IntentsCommandLine
{
public:
    enum ExitCode { success = 0, failure = 1, usage = 2 };

    explicit IntentsCommandLine(const IntentsPackage &package);

    // The arguments after the program's own ("shortcuts"). Both streams must outlive the task.
    QCoro::Task<int> run(QStringList arguments, QTextStream *out, QTextStream *err);

    QString usageText() const;

private:
    QCoro::Task<int> runCommand(QStringList arguments, QTextStream *out);
    QCoro::Task<int> runIntent(const IntentDefinition *intent, QStringList arguments,
                               IntentParameters preset, QTextStream *out);
    QCoro::Task<int> options(const IntentDefinition &intent, QString key, QTextStream *out);
    QCoro::Task<int> entities(QStringList arguments, QTextStream *out);
    QCoro::Task<Entity> resolveEntity(const EntityType *type, QString text);
    QCoro::Task<IntentParameters> parseParameters(const IntentDefinition &intent,
                                                  QStringList arguments, IntentParameters preset);

    const IntentDefinition &intentNamed(const QString &name) const;
    const EntityType &entityTypeNamed(const QString &name) const;

    const IntentsPackage &m_package;
};

} // namespace platform
