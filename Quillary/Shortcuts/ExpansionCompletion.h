#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace quillary {

// Turns the resolver's completion into something a coroutine awaits. The completion may arrive
// before anybody waits (a resolver that answers at once) or later on the main thread; either way
// the waiter resumes exactly once, and later deliveries are ignored.
class ExpansionCompletion : public QObject
{
    Q_OBJECT

public:
    void deliver(const QString &text);
    static QCoro::Task<QString> wait(std::shared_ptr<ExpansionCompletion> completion);

signals:
    void delivered();

private:
    bool m_done = false;
    QString m_text;
};

} // namespace quillary
