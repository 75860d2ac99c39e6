#include "settings/keychain_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <qt6keychain/keychain.h>

#include <functional>
#include <memory>

namespace glossaro {

namespace {

// What one QtKeychain job answered; filled on the keychain thread, read by the caller.
struct Outcome {
    QMutex mutex;
    QWaitCondition done;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// Every QtKeychain job of the process runs on this one thread. Its job queue belongs to the
// thread that first uses it, and the D-Bus answers arrive through that thread's event loop,
// so the caller can simply wait with a deadline instead of spinning a nested loop.
class KeychainThread {
public:
    static QObject* context() {
        QMutexLocker lock(&s_mutex);
        if (!s_thread) {
            s_thread = new QThread();
            s_thread->setObjectName(QStringLiteral("keychain"));
            s_context = new QObject();
            s_context->moveToThread(s_thread);
            s_thread->start();
            qAddPostRoutine(&KeychainThread::stop);
        }
        return s_context;
    }

private:
    // Before the application goes: a thread that does not end in time (a store that hangs)
    // is left running rather than destroyed under its feet.
    static void stop() {
        QMutexLocker lock(&s_mutex);
        if (!s_thread)
            return;
        s_thread->quit();
        if (s_thread->wait(2000)) {
            delete s_context;
            delete s_thread;
        }
        s_context = nullptr;
        s_thread = nullptr;
    }

    static inline QMutex s_mutex;
    static inline QThread* s_thread = nullptr;
    static inline QObject* s_context = nullptr;
};

std::shared_ptr<Outcome> run(const std::function<QKeychain::Job*()>& makeJob, int timeoutMs) {
    auto outcome = std::make_shared<Outcome>();
    QObject* context = KeychainThread::context();
    QMetaObject::invokeMethod(
        context,
        [makeJob, outcome] {
            QKeychain::Job* job = makeJob();
            job->setInsecureFallback(false);
            job->setAutoDelete(true);
            QObject::connect(job, &QKeychain::Job::finished, job, [outcome](QKeychain::Job* finished) {
                QMutexLocker lock(&outcome->mutex);
                outcome->error = finished->error();
                outcome->errorText = finished->errorString();
                if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                    outcome->text = read->textData();
                outcome->finished = true;
                outcome->done.wakeAll();
            });
            job->start();
        },
        Qt::QueuedConnection);

    QMutexLocker lock(&outcome->mutex);
    QDeadlineTimer deadline(timeoutMs);
    while (!outcome->finished) {
        if (!outcome->done.wait(&outcome->mutex, deadline))
            break;
    }
    if (!outcome->finished)
        throw KeyStoreError("The key store did not answer within " + std::to_string(timeoutMs) + " ms");
    return outcome;
}

[[noreturn]] void fail(const Outcome& outcome, const std::string& secret = {}) {
    std::string text = outcome.errorText.toStdString();
    // The store's own text is not expected to echo the data, but nothing here may.
    if (!secret.empty()) {
        for (std::size_t pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos + 3))
            text.replace(pos, secret.size(), "***");
    }
    if (text.empty())
        text = "error " + std::to_string(int(outcome.error));
    throw KeyStoreError("The key store is not available: " + text);
}

} // namespace

KeychainStore::KeychainStore(std::string service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs) {}

std::optional<std::string> KeychainStore::readKey(const std::string& entry) {
    const QString service = QString::fromStdString(m_service);
    const QString name = QString::fromStdString(entry);
    const auto outcome = run(
        [service, name] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(name);
            return job;
        },
        m_timeoutMs);
    if (outcome->error == QKeychain::EntryNotFound)
        return std::nullopt;
    if (outcome->error != QKeychain::NoError)
        fail(*outcome);
    return outcome->text.toStdString();
}

void KeychainStore::writeKey(const std::string& entry, const std::string& key) {
    const QString service = QString::fromStdString(m_service);
    const QString name = QString::fromStdString(entry);
    const QString data = QString::fromStdString(key);
    const auto outcome = run(
        [service, name, data] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(name);
            job->setTextData(data);
            return job;
        },
        m_timeoutMs);
    if (outcome->error != QKeychain::NoError)
        fail(*outcome, key);
}

void KeychainStore::deleteKey(const std::string& entry) {
    const QString service = QString::fromStdString(m_service);
    const QString name = QString::fromStdString(entry);
    const auto outcome = run(
        [service, name] {
            auto* job = new QKeychain::DeletePasswordJob(service);
            job->setKey(name);
            return job;
        },
        m_timeoutMs);
    if (outcome->error != QKeychain::NoError && outcome->error != QKeychain::EntryNotFound)
        fail(*outcome);
}

} // namespace glossaro
