// Test support: waiting for a condition rather than for a fixed time.
#pragma once

#include <chrono>
#include <thread>

// Asks the condition every 10 ms until it holds or the seconds have passed;
// true when it held. The deadline is generous: only a fault should reach it.
template <typename F> bool T_PollUntil(F condition, int seconds = 20)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
