#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace glossaro {

namespace {

[[noreturn]] void fail(const char* what, const std::string& path, const QString& reason) {
    throw std::runtime_error(std::string(what) + path + ": " + reason.toStdString());
}

} // namespace

void saveFileAtomically(const std::string& path, std::string_view data) {
    AtomicFileWriter file(path);
    file.write(data);
    file.commit();
}

AtomicFileWriter::AtomicFileWriter(const std::string& path) : m_path(path) {
    const QString name = QString::fromStdString(path);
    const QString folder = QFileInfo(name).absolutePath();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        fail("Cannot write file ", path, QStringLiteral("cannot create folder %1").arg(folder));

    m_file = std::make_unique<QSaveFile>(name);
    // A direct write would truncate the old file first; a crash then leaves a torn one.
    m_file->setDirectWriteFallback(false);
    // Unbuffered, and flushed by hand: commit() does not check the error of its own final
    // flush (QTBUG-75077) and would rename a truncated file over the old one.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail("Cannot write file ", path, m_file->errorString());
}

AtomicFileWriter::~AtomicFileWriter() {
    if (m_file && m_file->isOpen())
        m_file->cancelWriting();
}

void AtomicFileWriter::write(std::string_view data) {
    if (!m_file->isOpen())
        fail("Cannot write file ", m_path, QStringLiteral("it is already closed"));
    // A short write is retried for the rest, which then reports the reason (a full disk).
    qint64 done = 0;
    const auto size = static_cast<qint64>(data.size());
    while (done < size) {
        const qint64 n = m_file->write(data.data() + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done != size || !m_file->flush()) {
        const QString reason = m_file->errorString();
        m_file->cancelWriting();
        fail("Cannot write file ", m_path, reason);
    }
}

void AtomicFileWriter::commit() {
    if (!m_file->isOpen())
        fail("Cannot write file ", m_path, QStringLiteral("it is already closed"));
    if (!m_file->commit())
        fail("Cannot write file ", m_path, m_file->errorString());
}

std::string readWholeFile(const std::string& path) {
    const QString name = QString::fromStdString(path);
    if (QFileInfo(name).isDir())
        fail("Cannot read file ", path, QStringLiteral("it is a folder"));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot read file ", path, file.errorString());
    std::string data;
    const qint64 size = file.size();
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        qint64 got = 0;
        while (got < size) {
            const qint64 n = file.read(data.data() + got, size - got);
            if (n < 0)
                fail("Cannot read file ", path, file.errorString());
            if (n == 0)
                break;
            got += n;
        }
        data.resize(static_cast<std::size_t>(got));
    }
    // A file that grew since size() was asked, or reports no size (a pipe), is read to its end.
    for (;;) {
        char chunk[65536];
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            fail("Cannot read file ", path, file.errorString());
        if (n == 0)
            break;
        data.append(chunk, static_cast<std::size_t>(n));
    }
    return data;
}

} // namespace glossaro
