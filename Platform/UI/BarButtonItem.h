#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// A button of a navigation bar or a toolbar. The bar draws it; the item only says what it is.
class BarButtonItem : public QObject
{
    Q_OBJECT
public:
    // A fixed space is 12 pixels wide in a toolbar.
    enum class SystemItem { Add, Cancel, Done, Close, FlexibleSpace, FixedSpace };
    enum class Style { Plain, Prominent, Destructive };

    BarButtonItem(const QString &title, std::function<void()> action, QObject *parent = nullptr);
    BarButtonItem(SystemItem item, std::function<void()> action, QObject *parent = nullptr);
    // An image button; the image is a name of Icons.
    static BarButtonItem *withImage(const QString &imageName, std::function<void()> action,
                                    QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    std::optional<SystemItem> systemItem() const { return m_systemItem; }
    Style style() const { return m_style; }
    void setStyle(Style style);
    // A colour name of Colors ("systemRed", ...) that replaces the bar's tint; empty for none.
    QString tintName() const { return m_tintName; }
    void setTintName(const QString &name);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    // The object name the bar gives the button it draws, so tests and screens can find it.
    QString buttonObjectName() const;

    void trigger();

signals:
    void changed();

private:
    QString m_title;
    QString m_imageName;
    std::optional<SystemItem> m_systemItem;
    Style m_style = Style::Plain;
    QString m_tintName;
    bool m_enabled = true;
    bool m_hidden = false;
    std::function<void()> m_action;
};

} // namespace platform
