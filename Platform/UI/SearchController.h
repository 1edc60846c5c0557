#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace platform {

class ViewController;

// The search field a navigation stack shows under its bar while a controller that owns one is on
// top: the text, the placeholder, optional scope buttons, and an optional results controller that
// replaces the content while a search is active and its field holds text.
class SearchController : public QObject
{
    Q_OBJECT
public:
    explicit SearchController(QObject *parent = nullptr);
    ~SearchController() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QStringList scopeTitles() const { return m_scopeTitles; }
    void setScopeTitles(const QStringList &titles);
    int selectedScope() const { return m_selectedScope; }
    void setSelectedScope(int index);
    // Active while the field has the focus or holds text.
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Owned by the search controller.
    ViewController *resultsController() const { return m_results; }
    void setResultsController(ViewController *results);

signals:
    void textChanged(const QString &text);
    void scopeChanged(int index);
    void activeChanged(bool active);
    void configurationChanged();

private:
    QString m_text;
    QString m_placeholder;
    QStringList m_scopeTitles;
    int m_selectedScope = 0;
    bool m_active = false;
    QPointer<ViewController> m_results;
};

} // namespace platform
