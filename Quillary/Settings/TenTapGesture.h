#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace quillary {

// Ten taps in a row: each tap within the double-click interval of the one before. The tenth
// runs the action and starts a new count, so twenty quick taps run it twice; a pause starts over.
// Attached to a widget it counts that widget's left-button releases.
class TenTapGesture : public QObject
{
    Q_OBJECT
public:
    static constexpr int requiredTaps = 10;
    // Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;

    // Counts the taps on `target` (on its viewport, for a scroll area); the gesture is a child of
    // the target and lives as long as it.
    static TenTapGesture *attach(QWidget *target, std::function<void()> action);

    explicit TenTapGesture(std::function<void()> action, QObject *parent = nullptr);

    // The longest pause between two taps of one gesture: the desktop's double-click interval.
    int interval() const;
    // Replaces the clock (for tests that tap faster or slower than a person).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // One tap at the clock's time; true when it completed a gesture (the action has run then).
    bool tap();
    // One tap at the given time.
    bool tapAt(qint64 ms);
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_action;
    Clock m_clock;
    int m_count = 0;
    qint64 m_lastTap = 0;
};

} // namespace quillary
