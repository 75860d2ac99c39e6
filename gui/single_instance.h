#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace glossaro {

// One running copy per user. The first copy listens on a per-user local socket; a later
// copy finds it there, hands over its command line and ends.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    // Becomes the running copy, or, when another copy of this user already runs, sends it
    // the notice and returns false.
    bool claim(const QStringList& arguments);
    // Stops listening as soon as the window's close begins: a copy started while this one still
    // ends its work (up to a minute) then starts normally instead of notifying a closing copy.
    void stopListeningWhenClosing(QObject* window);

Q_SIGNALS:
    // A later copy was started; delivered on this object's thread.
    void otherInstance(int paramCount, const QStringList& params);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool notifyRunningCopy(const QStringList& arguments);
    void acceptNotice();

    QString m_name;
    QLocalServer* m_server = nullptr;
    QObject* m_window = nullptr;
};

} // namespace glossaro
