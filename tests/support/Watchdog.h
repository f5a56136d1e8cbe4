#pragma once
// Ends the test process when a call has not returned long after it should have: a run
// that hangs once its server is gone is the test's failure, reported as such instead of
// as a timeout of the whole suite. It measures no speed: the limit is far above any
// normal run. beforeExit stops what the process would otherwise leave running (its own
// clusters).
//
// Threads: the constructor starts the watching thread; the destructor (on the thread
// that made the watchdog) tells it the call returned and joins it. beforeExit runs on
// the watching thread.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace ts {

class Watchdog
{
public:
    explicit Watchdog(int seconds, std::string what = "the run did not return after the server was lost",
                      std::function<void()> beforeExit = {})
        : m_what(std::move(what)), m_beforeExit(std::move(beforeExit)), m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                  std::fprintf(stderr, "%s\n", m_what.c_str());
                  std::fflush(stderr);
                  if (m_beforeExit) m_beforeExit();
                  std::_Exit(1);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::string m_what;
    std::function<void()> m_beforeExit;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace ts
