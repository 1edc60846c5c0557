/*
 * Describes a bar button as data plus an action, apart from any widget. The constructors turn a
 * title or a predefined kind into title, image and style; later edits go through setters that emit
 * changed, which a drawn button listens to. Presses come back through trigger.
 */
#include "Platform/UI/BarButtonItem.h"

#include <QCoreApplication>

namespace platform {

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_title(title)
    , m_action(std::move(action))
{ }

BarButtonItem::BarButtonItem(SystemItem item, std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_systemItem(item)
    , m_action(std::move(action))
{
    // Add and Close get only an image, Cancel and Done only a title. The two spaces get neither,
    // so a bar has to recognise them by systemItem. Titles are translated once, here, and do not
    // follow a later change of language.
    switch (item) {
    case SystemItem::Add:
        m_imageName = QStringLiteral("plus");
        break;
    case SystemItem::Cancel:
        m_title = QCoreApplication::translate("platform::BarButtonItem", "Cancel");
        break;
    case SystemItem::Done:
        m_title = QCoreApplication::translate("platform::BarButtonItem", "Done");
        m_style = Style::Prominent;
        break;
    case SystemItem::Close:
        m_imageName = QStringLiteral("xmark");
        break;
    case SystemItem::FlexibleSpace:
    case SystemItem::FixedSpace:
        break;
    }
}

BarButtonItem *BarButtonItem::withImage(const QString &imageName, std::function<void()> action,
                                        QObject *parent)
{
    auto *item = new BarButtonItem(QString(), std::move(action), parent);
    // Written directly, without the changed signal, because nobody can be connected to the new
    // item yet.
    item->m_imageName = imageName;
    return item;
}

// Like the other setters, this emits changed even when the value is the same, so a slot on that
// signal must not call a setter of the same item unconditionally or it would recurse without end.
void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    emit changed();
}

void BarButtonItem::setImageName(const QString &name)
{
    m_imageName = name;
    emit changed();
}

void BarButtonItem::setStyle(Style style)
{
    m_style = style;
    emit changed();
}

void BarButtonItem::setTintName(const QString &name)
{
    m_tintName = name;
    emit changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

void BarButtonItem::setHidden(bool hidden)
{
    m_hidden = hidden;
    emit changed();
}

QString BarButtonItem::buttonObjectName() const
{
    // An explicit object name wins over the name of the predefined kind. A title or image item
    // without one gets an empty string.
    if (!objectName().isEmpty()) {
        return objectName();
    }
    if (m_systemItem) {
        switch (*m_systemItem) {
        case SystemItem::Add:
            return QStringLiteral("addButton");
        case SystemItem::Cancel:
            return QStringLiteral("cancelButton");
        case SystemItem::Done:
            return QStringLiteral("doneButton");
        case SystemItem::Close:
            return QStringLiteral("closeButton");
        case SystemItem::FlexibleSpace:
            return QStringLiteral("flexibleSpace");
        case SystemItem::FixedSpace:
            return QStringLiteral("fixedSpace");
        }
    }
    return QString();
}

void BarButtonItem::trigger()
{
    // A disabled item or an empty action makes this a no-op, also when it is called from code.
    // Being hidden does not block it.
    if (m_enabled && m_action) {
        m_action();
    }
}

} // namespace platform
