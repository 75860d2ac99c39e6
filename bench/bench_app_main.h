#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// main() of a benchmark that needs the window: on the offscreen platform unless told otherwise.
inline int runBenchmarksWithApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
