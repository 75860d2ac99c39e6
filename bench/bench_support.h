#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

// Thread CPU time: the machine is shared, and wall time would count other programs' turns.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock, duration>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};

inline double seconds(ThreadClock::duration d) {
    return std::chrono::duration<double>(d).count();
}

inline double threadCpuSeconds() {
    return seconds(ThreadClock::now().time_since_epoch());
}
