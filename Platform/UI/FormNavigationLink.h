#pragma once

#include <QAbstractButton>

namespace platform {

// A form row that leads to another screen: its title, an optional detail text and a chevron.
class FormNavigationLink : public QAbstractButton
{
    Q_OBJECT
public:
    explicit FormNavigationLink(const QString &title, const QString &detail = QString(),
                                QWidget *parent = nullptr);

    QString detail() const { return m_detail; }
    void setDetail(const QString &detail);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_detail;
};

} // namespace platform
