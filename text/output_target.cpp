/*
 * Sends a translation to a path the user named: an existing pipe or device is opened and written
 * into directly, while any other existing path or a missing one goes to an AtomicFileWriter that
 * replaces it only at commit(). Before either, the path's device and inode are compared with the
 * source text's, and folders are refused. The constructor sets exactly one of m_atomic and
 * m_direct, and write() and commit() branch on it. Once commit() has closed a direct descriptor,
 * m_direct is -1, so any later write() or commit() fails.
 */
#include "text/output_target.h"

#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glossaro {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Cannot write file " + path + ": " + reason);
}

QByteArray encoded(const std::string& path) {
    return QFile::encodeName(QString::fromStdString(path));
}

FileIdentity identityOf(const struct stat& st) {
    return {true, static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// write(2) with SIGPIPE held back: a reader that went away is an error of this file, not the
// end of the program.
ssize_t writeNoSignal(int fd, const char* data, std::size_t size, int& error) {
    sigset_t pipeSignal, old;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // SIGPIPE is blocked for the calling thread only, and its old mask is put back before
    // returning.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    ssize_t n;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    // errno is saved now because the signal calls below may overwrite it.
    error = errno;
    // An EPIPE raises a pending SIGPIPE. If the caller had not blocked it, the zero timeout takes
    // the signal off the queue, so restoring the mask does not deliver it.
    if (n < 0 && error == EPIPE && !sigismember(&old, SIGPIPE)) {
        const timespec none{};
        ::sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return n;
}

} // namespace

FileIdentity fileIdentity(const std::string& path) {
    struct stat st {};
    // An empty or missing path gives an unknown identity, which sameAs never matches.
    if (path.empty() || ::stat(encoded(path).constData(), &st) != 0)
        return {};
    return identityOf(st);
}

FileIdentity standardInputIdentity() {
    struct stat st {};
    // Only a regular file counts, so input from a pipe or terminal refuses nothing.
    if (::fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return identityOf(st);
}

void refuseSourceFile(const std::string& path, const FileIdentity& source) {
    if (source.sameAs(fileIdentity(path)))
        fail(path, "it is the text being translated");
}

OutputFileWriter::OutputFileWriter(const std::string& path, const OutputRules& rules) : m_path(path) {
    const QByteArray name = encoded(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (rules.source.sameAs(identityOf(st)))
            fail(path, "it is the text being translated");
        if (S_ISDIR(st.st_mode))
            fail(path, "it is a folder");
        if (!S_ISREG(st.st_mode)) {
            // Without waitForReader, O_NONBLOCK makes opening a FIFO that has no reader fail at
            // once with ENXIO.
            const int fd =
                ::open(name.constData(), O_WRONLY | O_CLOEXEC | (rules.waitForReader ? 0 : O_NONBLOCK));
            if (fd < 0)
                fail(path, errno == ENXIO ? std::string("no program reads from it") : std::strerror(errno));
            struct stat opened {};
            // The descriptor is checked again because the path may have changed between stat and
            // open.
            if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                m_direct = fd;
                return;
            }
            // A regular file swapped in meanwhile is replaced as one, never written into.
            ::close(fd);
        }
    } else if (!rules.createFolder) {
        // A relative path's folder is resolved against the current directory.
        const QString folder = QFileInfo(QString::fromStdString(path)).absolutePath();
        if (!QFileInfo(folder).isDir())
            fail(path, "the folder " + QDir::toNativeSeparators(folder).toStdString() + " does not exist");
    }
    m_atomic = std::make_unique<AtomicFileWriter>(path);
}

OutputFileWriter::~OutputFileWriter() {
    if (m_direct >= 0)
        ::close(m_direct);
}

void OutputFileWriter::write(std::string_view data) {
    if (m_atomic) {
        m_atomic->write(data);
        return;
    }
    if (m_direct < 0)
        fail(m_path, "it is already closed");
    while (!data.empty()) {
        int error = 0;
        const ssize_t n = writeNoSignal(m_direct, data.data(), data.size(), error);
        // A write of zero bytes fails rather than looping forever.
        if (n <= 0)
            fail(m_path, n < 0 ? std::strerror(error) : "nothing was written");
        // A partial write is resumed: 10000 bytes, of which the pipe takes 4096, go round again
        // with the remaining 5904.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void OutputFileWriter::commit() {
    if (m_atomic) {
        m_atomic->commit();
        return;
    }
    if (m_direct < 0)
        fail(m_path, "it is already closed");
    const int fd = m_direct;
    // m_direct is cleared before close, so the destructor never closes the descriptor a second
    // time, even when close fails and throws.
    m_direct = -1;
    if (::close(fd) != 0 && errno != EINTR)
        fail(m_path, std::strerror(errno));
}

void writeOutputFile(const std::string& path, std::string_view data, const OutputRules& rules) {
    // If write throws, commit never runs, so a regular file keeps its old contents.
    OutputFileWriter file(path, rules);
    file.write(data);
    file.commit();
}

} // namespace glossaro
