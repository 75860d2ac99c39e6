#pragma once

#include <string>

namespace glossaro {

// Where plain logic reports what the user reads in the event log: one line at a time, green,
// or red for an error. Text is UTF-8.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void addLog(const std::string& text, bool isError) = 0;
};

} // namespace glossaro
