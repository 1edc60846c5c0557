#pragma once

#include "Platform/Intents/IntentsPackage.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace platform {

// The command-line face of the automation runtime:
//   list | describe ACTION | run ACTION [--param value ...] | options ACTION PARAM
//   entities [TYPE [--matching TEXT | --id ID ...]] | phrase "TEXT" | help
// ACTION is an intent's type name or title, TYPE an entity type's name or display name. Each
// action's parameters are options of their own (`run ACTION --help` lists them); a value given
// as @FILE is read from that file, @- from standard input, and @@… stands for a text that starts
// with "@". Results go to `out` as JSON; a failure goes to `err` as one line, with a non-zero
// exit code.
class IntentsCommandLine
{
public:
    enum ExitCode { success = 0, failure = 1, usage = 2 };
    using InputReader = std::function<QByteArray()>;

    explicit IntentsCommandLine(const IntentsPackage &package);

    // What "@-" reads; standard input unless set.
    void setStandardInput(InputReader reader);

    // The arguments after the program's own ("shortcuts"). Both streams must outlive the task.
    QCoro::Task<int> run(QStringList arguments, QTextStream *out, QTextStream *err);

    QString usageText() const;
    // The options of one action, as `run ACTION --help` prints them.
    QString actionHelpText(const IntentDefinition &intent) const;

private:
    QCoro::Task<int> runCommand(QStringList arguments, QTextStream *out);
    QCoro::Task<int> runIntent(const IntentDefinition *intent, QStringList arguments,
                               IntentParameters preset, QTextStream *out);
    QCoro::Task<int> options(const IntentDefinition &intent, QString key, QTextStream *out);
    QCoro::Task<int> entities(QStringList arguments, QTextStream *out);
    QCoro::Task<int> phrase(const QString &text, QTextStream *out);
    QCoro::Task<Entity> resolveEntity(const EntityType *type, QString text);
    QCoro::Task<IntentParameters> parametersFrom(const IntentDefinition &intent,
                                                 QStringList arguments, IntentParameters preset,
                                                 bool *helpAsked);
    // The text a value stands for: itself, or what @FILE / @- reads.
    QString valueText(const QString &key, const QString &given);

    const IntentDefinition &intentNamed(const QString &name) const;
    const EntityType &entityTypeNamed(const QString &name) const;

    const IntentsPackage &m_package;
    InputReader m_standardInput;
    bool m_standardInputRead = false;
    // What the last line of a usage error points to; it names the action once one is known.
    QString m_hint;
};

} // namespace platform
