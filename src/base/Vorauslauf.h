#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// Runs a step for 0, 1, 2, ... on a thread of its own, ahead of the caller,
// who waits for the step it needs next. A step returns false to end the run
// after it. Leaving the scope ends the run after the current step.
class Vorauslauf {
public:
    Vorauslauf(size_t anzahl, std::function<bool(size_t)> schritt)
        : schritt_(std::move(schritt)), t_([this, anzahl] { laufen(anzahl); }) {}
    ~Vorauslauf() {
        {
            std::lock_guard<std::mutex> l(m_);
            aufhoeren_ = true;
        }
        t_.join();
    }
    Vorauslauf(const Vorauslauf&) = delete;
    Vorauslauf& operator=(const Vorauslauf&) = delete;

    // Returns once step i is done, or the run ended before it; passes on
    // what the step threw.
    void abwarten(size_t i) {
        std::unique_lock<std::mutex> l(m_);
        cv_.wait(l, [&] { return fertig_ > i || ende_; });
        if (fertig_ <= i && fehler_)
            std::rethrow_exception(fehler_);
    }

private:
    void laufen(size_t anzahl) {
        for (size_t i = 0; i < anzahl; ++i) {
            {
                std::lock_guard<std::mutex> l(m_);
                if (aufhoeren_)
                    break;
            }
            bool weiter = false;
            try {
                weiter = schritt_(i);
            } catch (...) {
                std::lock_guard<std::mutex> l(m_);
                fehler_ = std::current_exception();
                break;
            }
            {
                std::lock_guard<std::mutex> l(m_);
                fertig_ = i + 1;
            }
            cv_.notify_one();
            if (!weiter)
                break;
        }
        {
            std::lock_guard<std::mutex> l(m_);
            ende_ = true;
        }
        cv_.notify_one();
    }

    std::function<bool(size_t)> schritt_;
    std::mutex m_;
    std::condition_variable cv_;
    size_t fertig_ = 0;
    bool ende_ = false;
    bool aufhoeren_ = false;
    std::exception_ptr fehler_;
    std::thread t_; // last: starts once the rest is ready
};
