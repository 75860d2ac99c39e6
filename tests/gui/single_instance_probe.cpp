// Started by the single-instance test as another process: claims the given name and
// reports through its exit code, or crashes on purpose while holding it.
#include "gui/single_instance.h"

#include <QCoreApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3)
        return 2;
    glossaro::SingleInstance instance(args.at(1));
    const bool claimed = instance.claim({args.at(2)});
    if (args.at(2) == QStringLiteral("crash") && claimed)
        std::abort(); // leaves whatever a crashed copy leaves behind
    return claimed ? 1 : 0;
}
