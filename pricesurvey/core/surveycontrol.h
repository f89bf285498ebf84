#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

// Pause, resume and stop of one survey job, shared by the window (GUI thread) and its worker.
// The worker asks before every grid access and page request whether it may go on; it waits
// here while the job is paused and for the GUI thread's answers, and every wait ends at once
// when the job is stopped.
class SurveyControl
{
public:
    enum class State { Running, Paused, Stopped };

    void pause();
    void resume();
    void stop();
    State state() const;
    bool isStopped() const { return state() == State::Stopped; }

    // Holds the caller while the job is paused; false once it is stopped.
    bool proceed();
    // Holds the caller until `ready()` is true and the job is not paused; false once it is
    // stopped. `ready` is evaluated under the control's lock; whoever makes it true calls wake().
    bool waitUntil(const std::function<bool()> &ready);
    // Runs `change` under the lock and wakes the waiting worker.
    void wake(const std::function<void()> &change);
    // Runs `call` under the lock unless the job is stopped; false once it is. Once stop() has
    // returned, no such call runs any more, so the worker may reach the window's objects through
    // it while the window may go as soon as it has stopped the job.
    bool unlessStopped(const std::function<void()> &call);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::Running;
};
