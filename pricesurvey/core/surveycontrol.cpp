/*
 * Keeps one job's state under a single mutex and signals one condition variable after each change.
 * The worker blocks in waitUntil() or proceed(). The GUI thread changes the state through pause(),
 * resume() and stop(), and the awaited condition through wake(). Stopped is final: no method
 * leaves it.
 */
#include "surveycontrol.h"

void SurveyControl::pause()
{
    std::lock_guard lock(m_mutex);
    // No notify is needed, since no waiter's predicate can become true by pausing.
    if (m_state == State::Running)
        m_state = State::Paused;
}

void SurveyControl::resume()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state == State::Paused)
            m_state = State::Running;
    }
    // Notified after the lock is released, so a woken worker can take the lock at once.
    m_changed.notify_all();
}

void SurveyControl::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Stopped;
    }
    m_changed.notify_all();
}

SurveyControl::State SurveyControl::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}

bool SurveyControl::proceed()
{
    return waitUntil([] { return true; });
}

bool SurveyControl::waitUntil(const std::function<bool()> &ready)
{
    std::unique_lock lock(m_mutex);
    // The predicate runs under the lock on every wake-up, so spurious wake-ups do no harm and a
    // stop ends the wait even while ready() is false.
    m_changed.wait(lock, [&] { return m_state == State::Stopped || (m_state == State::Running && ready()); });
    return m_state != State::Stopped;
}

void SurveyControl::wake(const std::function<void()> &change)
{
    {
        std::lock_guard lock(m_mutex);
        change();
    }
    m_changed.notify_all();
}

bool SurveyControl::unlessStopped(const std::function<void()> &call)
{
    // The lock is held while `call` runs, so stop() cannot take effect in the middle of it.
    std::lock_guard lock(m_mutex);
    if (m_state == State::Stopped)
        return false;
    call();
    return true;
}
