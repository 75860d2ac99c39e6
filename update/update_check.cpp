#include "app/dialogs.h"
#include "app/tform1.h"
#include "platform/ini_store.h"
#include "platform/version.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

#include <exception>

using namespace Qt::StringLiterals;

void TForm1::Button14Click() {
    Button14->setEnabled(false);
    // Runs however the check ends, even when a box below fails.
    struct Finally {
        TForm1& form;
        ~Finally() {
            form.http.disconnect();
            form.UpdateCheckDue = false;
            form.Button14->setEnabled(true);
        }
    } finally{*this};

    try {
        const std::string version = http.get(config().updateServerUrl + "/Glossaro/versioninfo.txt");
        if (version != glossaro::ProgramVersion) {
            SettingsIni->writeInteger("param", "month", QDate::currentDate().month());
            // The server's text is shown as it is, never interpreted as markup.
            Label10->setTextFormat(Qt::PlainText);
            Label10->setText(QString::fromUtf8(version));
            showPage(3);
        } else if (!UpdateCheckDue) {
            dialogs().showMessage(this, u"Обновление не требуется!"_s);
        }
    } catch (const std::exception& e) {
        if (!UpdateCheckDue)
            dialogs().showMessage(this, QString::fromUtf8(e.what()));
    }
}
