#include "gui/single_instance.h"
#include "gui/support/dialogs.h"
#include "gui/support/jobs.h"
#include "gui/termination.h"
#include "gui/tform1.h"
#include "platform/app_config.h"
#include "platform/desktop.h"
#include "settings/keychain_store.h"

#include <QApplication>
#include <QDir>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glossaro"));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.glossaro.Glossaro"));

    glossaro::SingleInstance instance;
    if (!instance.claim(QCoreApplication::arguments().mid(1)))
        return 0; // another copy runs; it shows the notice

    const glossaro::AppConfig config = glossaro::AppConfig::load(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("glossaro.conf")));
    TForm1Services services;
    services.dialogs = std::make_shared<glossaro::SystemDialogs>();
    services.desktop = std::make_shared<glossaro::SystemDesktop>();
    services.keyStore = std::make_shared<glossaro::KeychainStore>(config.keyStoreService);

    int rc = 0;
    {
        TForm1 Form1(config, services);
        instance.stopListeningWhenClosing(&Form1);
        QObject::connect(&instance, &glossaro::SingleInstance::otherInstance, &Form1,
                         [&Form1](int paramCount, const QStringList& params) {
                             // A copy started while this one shuts down gets no box without a window.
                             if (!Form1.isClosed())
                                 Form1.guarded(
                                     [&] { Form1.UniqueInstance1OtherInstance(paramCount, params); });
                         });
        glossaro::CloseOnTermination termination(&Form1);
        Form1.show();
        rc = QApplication::exec();
        // Jobs still running find the window closed and end; wait for them before it goes.
        // One that will not end must not outlive the window it points to: leave at once.
        Form1.jobs().close();
        if (!Form1.jobs().waitForAll(60000))
            std::_Exit(rc);
    }
    return rc;
}
