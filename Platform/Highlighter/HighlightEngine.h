#pragma once

#include "Platform/Highlighter/HighlightRun.h"

#include <QJSValue>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QJSEngine;

namespace platform {

// Where the highlighter stopped: the open mode at the end of a piece of text, handed to the next
// piece so a comment or string that runs over a line break stays coloured. The default state is
// the language's top level. States belong to the engine of the thread that made them.
class HighlightState
{
public:
    HighlightState() = default;

    bool isInitial() const { return m_mode.isUndefined() || m_mode.isNull(); }
    // The same chain of open modes (the script makes a new object for every mode it enters, so
    // the chains of their definitions are compared).
    bool operator==(const HighlightState &other) const;

private:
    friend class HighlightEngine;
    HighlightState(QJSValue mode, QString key)
        : m_mode(std::move(mode))
        , m_key(std::move(key))
    { }

    QJSValue m_mode;
    QString m_key;
};

struct HighlightResult
{
    std::vector<HighlightRun> runs;
    HighlightState endState;
    // False when the script failed or ran past the time limit; the text then has no runs.
    bool highlighted = false;
};

// highlight.js, the packaged build, running in a QJSEngine. There is one engine per thread,
// shared by everything on it; the script is loaded on first use.
//
// Text and language names reach the script only as arguments, never as script source. A call
// that runs longer than timeLimitMs is interrupted and its text stays plain, like a script error;
// each kind of failure is logged once per engine.
class HighlightEngine
{
public:
    static HighlightEngine &forCurrentThread();
    ~HighlightEngine();
    HighlightEngine(const HighlightEngine &) = delete;
    HighlightEngine &operator=(const HighlightEngine &) = delete;

    // The script's own name for a format name: its names and aliases, and "latex" for "tex".
    // None for plain text ("plaintext", "richText"), for names the script does not know (such as
    // "graphql") and when the script could not be loaded.
    std::optional<QString> resolveLanguage(const QString &name);

    // Highlights the text as the language (a name resolveLanguage accepts), continuing from
    // `state`. Offsets in the runs count the text as given. Long texts go to the script in
    // pieces of whole lines; the time limit is for the whole call.
    HighlightResult highlight(const QString &text, const QString &language,
                              const HighlightState &state = {});

    // The script's HTML for the text in one call, for comparing with other runs of the same
    // script.
    std::optional<QString> highlightHtml(const QString &text, const QString &language);

    // The length past which highlight() cuts a text at the next line break.
    static constexpr qsizetype pieceLength = 2048;

    bool isLoaded();
    int timeLimitMs() const { return m_timeLimitMs; }
    void setTimeLimitMs(int milliseconds) { m_timeLimitMs = milliseconds; }

    // Splits the script's HTML into runs: span classes are stacked, and "&amp;", "&lt;", "&gt;"
    // count as the one character they stand for.
    static std::vector<HighlightRun> runsFromHtml(const QString &html);

private:
    HighlightEngine();
    bool load();
    // Runs the work under the time limit; false when it was interrupted.
    bool withinTimeLimit(const std::function<void()> &work);
    QJSValue call(const QJSValue &function, const QJSValueList &arguments, const char *what);
    // Prepares the language's grammar outside the time limit.
    void compile(const QString &language);
    void logOnce(bool &logged, const QString &message);

    class Watchdog;
    std::unique_ptr<QJSEngine> m_engine;
    std::unique_ptr<Watchdog> m_watchdog;
    QJSValue m_highlight;
    QJSValue m_resolve;
    std::optional<bool> m_loaded;
    QSet<QString> m_compiledLanguages;
    int m_timeLimitMs = 250;
    bool m_loggedError = false;
    bool m_loggedTimeout = false;
};

} // namespace platform
