/*
 * Holds the state of a search and signals its changes. The setters for text, scope and activity
 * stay silent when nothing changes, so a view that echoes a value back starts no loop.
 */
#include "Platform/UI/SearchController.h"

#include "Platform/UI/ViewController.h"

namespace platform {

SearchController::SearchController(QObject *parent)
    : QObject(parent)
{ }

SearchController::~SearchController()
{
    // The pointer is null if the results controller has already been deleted.
    delete m_results.data();
}

void SearchController::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    emit textChanged(text);
}

void SearchController::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    emit configurationChanged();
}

void SearchController::setScopeTitles(const QStringList &titles)
{
    m_scopeTitles = titles;
    // With scope 2 selected, a new list of two titles falls back to 0, without scopeChanged().
    if (m_selectedScope >= titles.size()) {
        m_selectedScope = 0;
    }
    emit configurationChanged();
}

void SearchController::setSelectedScope(int index)
{
    // While there are no titles, any index from 0 up is accepted.
    if (index < 0 || (index >= m_scopeTitles.size() && !m_scopeTitles.isEmpty())
        || index == m_selectedScope) {
        return;
    }
    m_selectedScope = index;
    emit scopeChanged(index);
}

void SearchController::setActive(bool active)
{
    if (active == m_active) {
        return;
    }
    m_active = active;
    emit activeChanged(active);
}

void SearchController::setResultsController(ViewController *results)
{
    if (m_results && m_results != results) {
        m_results->deleteLater();
    }
    m_results = results;
    emit configurationChanged();
}

} // namespace platform
