#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_UNIX
namespace {

[[noreturn]] void failNotRegular(const std::string& path, mode_t mode) {
    fail("Cannot read file ", path,
         S_ISDIR(mode) ? QStringLiteral("it is a folder")
                       : QStringLiteral("it is not a regular file (a pipe, a socket or a device)"));
}

} // namespace
#endif

void openRegularFile(QFile& file, const std::string& path, QIODevice::OpenMode mode) {
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(QString::fromStdString(path));
    // Asked before opening too: opening some devices already does something.
    struct stat st {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        failNotRegular(path, st.st_mode);
    // Without a writer, opening a pipe would wait; what is opened is asked again, so that a file
    // swapped in meanwhile is refused as well.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail("Cannot read file ", path, QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        fail("Cannot read file ", path, QString::fromLocal8Bit(std::strerror(error)));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        failNotRegular(path, st.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle))
        fail("Cannot read file ", path, file.errorString());
#else
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.isDir())
        fail("Cannot read file ", path, QStringLiteral("it is a folder"));
    if (info.exists() && !info.isFile())
        fail("Cannot read file ", path, QStringLiteral("it is not a regular file"));
    file.setFileName(name);
    if (!file.open(mode))
        fail("Cannot read file ", path, file.errorString());
#endif
}

std::string readWholeFile(const std::string& path) {
    QFile file;
    openRegularFile(file, path);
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
    // A file that grew since size() was asked is read to its end.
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
