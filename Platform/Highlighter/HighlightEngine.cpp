/*
 * Runs the packaged script in a per-thread QJSEngine and turns its HTML into runs of text offsets
 * and class names. The first use loads the script, installs a console and keeps two functions of
 * the glue code, which later requests go through. Calls with a time limit arm a watchdog thread
 * that interrupts the engine at the deadline, and script errors become undefined values that
 * callers recognise by type. Long texts pass through in pieces, with the open mode of one piece
 * handed to the next. Failures are remembered per engine, so neither loading nor logging repeats
 * itself.
 */
#include "Platform/Highlighter/HighlightEngine.h"

#include "Platform/Log/SystemLog.h"

#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

namespace {

const SystemLog &log()
{
    // Built on the first call; initialisation of a local static is thread-safe, which matters
    // because each thread has its own engine.
    static const SystemLog instance(QStringLiteral("highlighter"), QStringLiteral("highlighter"),
                                    [](const QString &message) { return message; });
    return instance;
}

// Our side of the script: it turns the package's module into two plain functions. The upgrade
// notice of version 9 is switched off; it would only repeat itself in the log.
const char *const glueSource = R"js(
(function (hljs) {
    hljs.configure({ hideUpgradeWarningAcceptNoSupportOrSecurityUpdates: true });
    // Every mode the script enters is a new object made from the mode's definition, so two
    // states are the same when their chains of definitions are: the key names that chain.
    var ids = new Map();
    var next = 1;
    function idOf(mode) {
        var id = ids.get(mode);
        if (id === undefined) {
            id = next++;
            ids.set(mode, id);
        }
        return id;
    }
    function keyOf(top, language) {
        var parts = [];
        for (var mode = top; mode; mode = mode.parent) {
            parts.push(idOf(mode === language ? mode : Object.getPrototypeOf(mode)));
        }
        return parts.join(",");
    }
    return {
        resolve: function (name) {
            return hljs.getLanguage(name) ? name : null;
        },
        highlight: function (name, code, state) {
            var result = hljs.highlight(name, code, true, state || undefined);
            return {
                value: result.value,
                top: result.top,
                key: result.top ? keyOf(result.top, hljs.getLanguage(name)) : "",
                error: result.errorRaised ? String(result.errorRaised) : null
            };
        }
    };
})
)js";

// QJSEngine provides no console unless asked to, so this builds one around the sink. Arguments are
// turned into strings and joined by spaces: console.warn("a", 1) reaches the sink as level "warn"
// and message "a 1".
const char *const consoleSource = R"js(
(function (sink) {
    function writer(level) {
        return function () {
            sink.write(level, Array.prototype.map.call(arguments, String).join(" "));
        };
    }
    return { log: writer("log"), info: writer("info"), warn: writer("warn"),
             error: writer("error"), debug: writer("debug") };
})
)js";

// The script compiler notes every variable the package's build uses before declaring it (dozens of
// lines per load); they say nothing about our use, so that one category is quiet.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// An installed filter replaces the one before it, so a stored earlier filter is called first and
// then only this category is changed. Its critical messages are left as they were.
void quietScriptCompiler(QLoggingCategory *category)
{
    if (previousFilter) {
        previousFilter(category);
    }
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
    }
}

// The filter is process-wide while engines are per thread, hence the once flag. A second
// installation would get quietScriptCompiler back as the previous filter, and it would then call
// itself without end.
void installQuietScriptCompiler()
{
    static std::once_flag installed;
    std::call_once(installed,
                   [] { previousFilter = QLoggingCategory::installFilter(quietScriptCompiler); });
}

} // namespace

// Receives the script's console output; it goes to the debug log.
class ConsoleSink : public QObject
{
    Q_OBJECT
public:
    // Must stay Q_INVOKABLE, since the script finds it through the meta-object. Both values go
    // into one arg() call, so a "%1" or "%2" inside a script message is not replaced.
    Q_INVOKABLE void write(const QString &level, const QString &message)
    {
        log().debug(QStringLiteral("script %1: %2").arg(level, message));
    }
};

// Interrupts the engine from a second thread when a call runs past its limit; a script cannot be
// stopped from the thread that runs it.
class HighlightEngine::Watchdog
{
public:
    explicit Watchdog(QJSEngine &engine)
        : m_engine(engine)
        , m_thread([this] { run(); })
    { }

    // The flag is set under the lock so that the thread cannot check it, miss the notification and
    // then wait for good. Joining here keeps the mutex and the engine reference valid until run()
    // has returned.
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void arm(int milliseconds)
    {
        bool wake = false;
        {
            std::lock_guard lock(m_mutex);
            m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
            m_armed = true;
            m_fired = false;
            // A watchdog still waiting for an earlier deadline wakes then and waits on for this
            // one; only an idle one needs waking, which keeps short calls from switching threads.
            wake = m_idle;
        }
        if (wake) {
            m_changed.notify_all();
        }
    }

    // True when the call was interrupted.
    bool disarm()
    {
        // The lock keeps the thread from firing between the reading of m_fired and the reset. The
        // engine's interrupted flag stays set until it is cleared, and would make the next calls
        // fail too.
        std::lock_guard lock(m_mutex);
        m_armed = false;
        const bool fired = m_fired;
        m_fired = false;
        m_engine.setInterrupted(false);
        return fired;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            // Nothing to time: sleep until arm() or the destructor notifies. m_idle is true only
            // during this wait, and the loop checks both flags again after any wake-up, so a
            // spurious one does no harm.
            if (!m_armed) {
                m_idle = true;
                m_changed.wait(lock);
                m_idle = false;
                continue;
            }
            // The deadline may have moved during the wait, so a timeout alone is not enough. Armed
            // at 0 ms with a limit of 250, disarmed at 10 and armed again at 100, the thread wakes
            // at 250, finds the deadline is now 350 and waits on.
            if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed
                && std::chrono::steady_clock::now() >= m_deadline) {
                m_engine.setInterrupted(true);
                m_fired = true;
                m_armed = false;
            }
        }
    }

    QJSEngine &m_engine;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_idle = false;
    bool m_fired = false;
    bool m_stopping = false;
    // Declared last so that it starts after the mutex, condition variable and flags that run()
    // uses have been initialised.
    std::thread m_thread;
};

// Initial states equal each other whatever their keys. Other states compare by key, whose numbers
// are handed out by one engine's glue code, so the result means something only for states of the
// same engine.
bool HighlightState::operator==(const HighlightState &other) const
{
    if (isInitial() || other.isInitial()) {
        return isInitial() == other.isInitial();
    }
    return m_key == other.m_key;
}

HighlightEngine &HighlightEngine::forCurrentThread()
{
    // Created on a thread's first call and destroyed when that thread ends, so the reference must
    // not be kept longer or used from another thread. The constructor is private, which rules out
    // make_unique.
    thread_local std::unique_ptr<HighlightEngine> engine(new HighlightEngine);
    return *engine;
}

HighlightEngine::HighlightEngine() = default;

HighlightEngine::~HighlightEngine()
{
    // The watchdog refers to the engine, so it goes first.
    m_watchdog.reset();
}

// The outcome is kept either way: after a failed load every later call returns false without
// trying again.
bool HighlightEngine::isLoaded()
{
    if (!m_loaded) {
        m_loaded = load();
    }
    return *m_loaded;
}

// The order matters: the console and the exports object must be globals before the script is
// evaluated, and the glue code needs the exports object after the script has run. The watchdog
// exists from here on, so whatever uses the time limit has to pass isLoaded() first.
bool HighlightEngine::load()
{
    QFile file(QStringLiteral(":/platform/highlighter/highlight.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        log().error(QStringLiteral("The highlighting script is missing; text stays plain"));
        return false;
    }
    const QString source = QString::fromUtf8(file.readAll());

    installQuietScriptCompiler();
    m_engine = std::make_unique<QJSEngine>();
    m_watchdog = std::make_unique<Watchdog>(*m_engine);
    QJSValue global = m_engine->globalObject();
    // The sink has no parent, so the engine owns it and its collector deletes it. The writer
    // functions of the console hold on to it and keep it alive.
    QJSValue sink = m_engine->newQObject(new ConsoleSink);
    global.setProperty(QStringLiteral("console"),
                       m_engine->evaluate(QString::fromLatin1(consoleSource)).call({sink}));
    QJSValue exports = m_engine->newObject();
    global.setProperty(QStringLiteral("exports"), exports);

    const QJSValue loaded = m_engine->evaluate(source, QStringLiteral("highlight.js"));
    if (loaded.isError()) {
        log().error(
            QStringLiteral("The highlighting script failed to load: %1").arg(loaded.toString()));
        return false;
    }
    const QJSValue glue = m_engine->evaluate(QString::fromLatin1(glueSource)).call({exports});
    if (glue.isError() || !glue.isObject()) {
        log().error(QStringLiteral("The highlighting script has no usable module: %1")
                        .arg(glue.toString()));
        return false;
    }
    m_highlight = glue.property(QStringLiteral("highlight"));
    m_resolve = glue.property(QStringLiteral("resolve"));
    // A glue object without both functions counts as a failed load, so callers can use them
    // unchecked.
    return m_highlight.isCallable() && m_resolve.isCallable();
}

void HighlightEngine::logOnce(bool &logged, const QString &message)
{
    if (!logged) {
        logged = true;
        log().error(message);
    }
}

// Calls must not be nested: there is one deadline per engine, and an inner call would disarm the
// outer one. Work that has completed still counts as stopped if the watchdog fired before
// disarm().
bool HighlightEngine::withinTimeLimit(const std::function<void()> &work)
{
    m_watchdog->arm(m_timeLimitMs);
    work();
    if (m_watchdog->disarm()) {
        logOnce(m_loggedTimeout,
                QStringLiteral("Highlighting took longer than %1 ms and was stopped; that text "
                               "stays plain")
                    .arg(m_timeLimitMs));
        return false;
    }
    return true;
}

// Every script function is run through here. An error comes back as undefined, on which isObject()
// and isString() are false and property() gives undefined again, so callers need no error check of
// their own.
QJSValue HighlightEngine::call(const QJSValue &function, const QJSValueList &arguments,
                               const char *what)
{
    QJSValue result = function.call(arguments);
    if (result.isError()) {
        // An interrupted call fails too; the time limit reports that itself.
        if (!m_engine->isInterrupted()) {
            logOnce(m_loggedError,
                    QStringLiteral("The highlighting script failed in %1: %2")
                        .arg(QLatin1String(what), result.toString()));
        }
        return QJSValue(QJSValue::UndefinedValue);
    }
    return result;
}

void HighlightEngine::compile(const QString &language)
{
    // The script prepares a grammar the first time it is used and marks each part prepared before
    // it is done, so a call interrupted there would leave the language broken for good. Preparing
    // costs what the grammar costs, never what the text costs, so it needs no limit.
    if (!m_compiledLanguages.contains(language)) {
        // Noted before the call, so a grammar that fails is not prepared again at each request.
        // Empty text is enough to trigger the preparation.
        m_compiledLanguages.insert(language);
        call(m_highlight, {language, QString()}, "highlight");
    }
}

std::optional<QString> HighlightEngine::resolveLanguage(const QString &name)
{
    if (name == QLatin1String("latex")) {
        return resolveLanguage(QStringLiteral("tex"));
    }
    // The plain names are tested before isLoaded(), so a thread that meets only plain text never
    // loads the script.
    if (name.isEmpty() || name == QLatin1String("plaintext") || name == QLatin1String("richText")
        || !isLoaded()) {
        return std::nullopt;
    }
    QJSValue resolved;
    // The return value is not needed: an interrupted or failed call leaves undefined and an
    // unknown name gives null, and neither is a string.
    withinTimeLimit([&] { resolved = call(m_resolve, {name}, "resolve"); });
    if (!resolved.isString()) {
        return std::nullopt;
    }
    return resolved.toString();
}

HighlightResult HighlightEngine::highlight(const QString &text, const QString &language,
                                           const HighlightState &state)
{
    HighlightResult result;
    // On failure the caller gets its own start state back and can carry on with the next text from
    // there.
    result.endState = state;
    if (!isLoaded()) {
        return result;
    }
    // The script builds its output by appending to one string, which this engine's collector
    // marks in full at every collection: one long text in one call costs the square of its
    // length. Pieces of whole lines, each continuing where the one before stopped, give the same
    // runs in linear time.
    compile(language);
    // Collected apart from the result, so a failure in a later piece also discards the runs of the
    // earlier ones.
    std::vector<HighlightRun> runs;
    QJSValue mode = state.m_mode;
    QString key = state.m_key;
    bool failed = false;
    const bool inTime = withinTimeLimit([&] {
        qsizetype offset = 0;
        while (offset < text.size() && !failed) {
            qsizetype end = text.size();
            // With 5000 characters and line breaks at 2100 and 4200, the pieces are 0 to 2101,
            // 2101 to 4201 and 4201 to 5000. Without a further line break the rest goes as one
            // piece, however long.
            if (offset + pieceLength < text.size()) {
                const qsizetype lineEnd = text.indexOf(u'\n', offset + pieceLength);
                end = lineEnd < 0 ? text.size() : lineEnd + 1;
            }
            const QJSValue output
                = call(m_highlight, {language, text.mid(offset, end - offset), mode}, "highlight");
            const QJSValue error = output.property(QStringLiteral("error"));
            // An error string is one the script caught itself and returned, so it is logged here;
            // a call that failed outright was already dealt with in call().
            if (!output.isObject() || error.isString()) {
                if (error.isString()) {
                    logOnce(
                        m_loggedError,
                        QStringLiteral("The highlighting script failed: %1").arg(error.toString()));
                }
                failed = true;
                break;
            }
            for (HighlightRun &run :
                 runsFromHtml(output.property(QStringLiteral("value")).toString())) {
                // The runs count from the start of the piece: one at 10 in a piece that begins at
                // 2101 becomes 2111.
                run.start += offset;
                runs.push_back(std::move(run));
            }
            mode = output.property(QStringLiteral("top"));
            key = output.property(QStringLiteral("key")).toString();
            offset = end;
        }
    });
    if (!inTime || failed) {
        return result;
    }
    result.runs = std::move(runs);
    result.endState = HighlightState(mode, key);
    result.highlighted = true;
    return result;
}

// Passes no state and does not cut the text, so the language always starts at its top level.
std::optional<QString> HighlightEngine::highlightHtml(const QString &text, const QString &language)
{
    if (!isLoaded()) {
        return std::nullopt;
    }
    compile(language);
    QJSValue output;
    if (!withinTimeLimit([&] {
            output = call(m_highlight, {language, text}, "highlight");
        })
        || !output.isObject()) {
        return std::nullopt;
    }
    return output.property(QStringLiteral("value")).toString();
}

// Walks the HTML with i while offset counts characters of the original text. For <span
// class="a">x&lt;</span>y the result is one run with start 0, length 2 and class "a"; the y lies
// outside every span and gets none.
std::vector<HighlightRun> HighlightEngine::runsFromHtml(const QString &html)
{
    static const QLatin1String spanOpen("<span class=\"");
    static const QLatin1String spanClose("</span>");
    std::vector<HighlightRun> runs;
    QStringList stack;
    qsizetype offset = 0;
    qsizetype runStart = 0;
    const auto closeRun = [&] {
        if (offset > runStart && !stack.isEmpty()) {
            // Neighbouring spans with equal class lists become one run, so "x" and "y", each in
            // its own span of class "a", give a single run of length 2.
            if (!runs.empty() && runs.back().start + runs.back().length == runStart
                && runs.back().classes == stack) {
                runs.back().length += offset - runStart;
            } else {
                runs.push_back({runStart, offset - runStart, stack});
            }
        }
        // Moves on even when no run was stored, which is how text outside spans is skipped.
        runStart = offset;
    };
    qsizetype i = 0;
    const qsizetype size = html.size();
    while (i < size) {
        const QChar c = html.at(i);
        if (c == u'<') {
            if (QStringView(html).sliced(i).startsWith(spanClose)) {
                // The run must be closed before the stack changes, as it takes the classes that
                // applied to the text just passed. The same holds for an opening span.
                closeRun();
                if (!stack.isEmpty()) {
                    stack.removeLast();
                }
                i += spanClose.size();
                continue;
            }
            if (QStringView(html).sliced(i).startsWith(spanOpen)) {
                const qsizetype nameStart = i + spanOpen.size();
                const qsizetype quote = html.indexOf(u'"', nameStart);
                const qsizetype end = quote < 0 ? -1 : html.indexOf(u'>', quote);
                // A tag that never ends is not treated as one; its "<" falls through and counts as
                // a character.
                if (end >= 0) {
                    closeRun();
                    stack.append(html.mid(nameStart, quote - nameStart));
                    i = end + 1;
                    continue;
                }
            }
        } else if (c == u'&') {
            qsizetype skip = 0;
            const QStringView rest = QStringView(html).sliced(i);
            if (rest.startsWith(QLatin1String("&amp;"))) {
                skip = 5;
            } else if (rest.startsWith(QLatin1String("&lt;"))
                       || rest.startsWith(QLatin1String("&gt;"))) {
                skip = 4;
            }
            if (skip > 0) {
                ++offset;
                i += skip;
                continue;
            }
        }
        ++offset;
        ++i;
    }
    // Stores text still pending in a span that was not closed before the HTML ended.
    closeRun();
    return runs;
}

} // namespace platform

#include "HighlightEngine.moc"
