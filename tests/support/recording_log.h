#pragma once

#include "platform/log_sink.h"

#include <QString>
#include <QStringList>

// Keeps the log lines of plain logic, each as "green:" or "red:" and its text.
class RecordingLog final : public glossaro::LogSink {
public:
    void addLog(const std::string& text, bool isError) override {
        lines << (isError ? QStringLiteral("red:") : QStringLiteral("green:")) + QString::fromStdString(text);
    }
    QStringList lines;
};
