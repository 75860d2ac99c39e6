// Appends translations to a memory one by one and prints each sentence number once its
// change is committed: what it printed is what a user was told was kept.
#include "memory/translation_memory.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: memory_probe STORE COUNT\n");
        return 2;
    }
    glossaro::TranslationMemory memory(QString::fromLocal8Bit(argv[1]));
    const int count = std::stoi(argv[2]);
    const glossaro::MemoryText text = memory.openText("probe-text", QStringLiteral("probe.txt"), count);
    for (int i = 0; i < count; ++i) {
        memory.setTranslation(text.id, i, "Sentence " + std::to_string(i) + ".",
                              "Предложение " + std::to_string(i) + ".", i + 1);
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
