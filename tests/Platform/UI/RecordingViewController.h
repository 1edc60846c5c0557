/*
 * Lets a test check the order of life-cycle hooks: each override appends one entry to a list that
 * the test passes in, so controllers given the same list leave one combined sequence.
 */
#pragma once

#include "Platform/UI/ViewController.h"

#include <QStringList>

// A controller that writes each life-cycle hook into a shared journal as "<name>.<hook>".
class RecordingViewController : public platform::ViewController
{
public:
    RecordingViewController(const QString &name, QStringList *journal)
        : m_name(name)
        , m_journal(journal)
    {
        setObjectName(name);
        setTitle(name);
    }

protected:
    void viewDidLoad() override { log(QStringLiteral("load")); }
    void viewWillAppear(bool) override { log(QStringLiteral("willAppear")); }
    void viewDidAppear(bool) override { log(QStringLiteral("didAppear")); }
    void viewWillDisappear(bool) override { log(QStringLiteral("willDisappear")); }
    void viewDidDisappear(bool) override { log(QStringLiteral("didDisappear")); }

private:
    void log(const QString &hook) { m_journal->append(m_name + QLatin1Char('.') + hook); }

    QString m_name;
    // Not owned and used without a null check, so the list must outlive the last hook call.
    QStringList *m_journal;
};
