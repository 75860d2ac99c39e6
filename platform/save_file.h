#pragma once

#include <QIODevice>

#include <memory>
#include <string>
#include <string_view>

class QFile;
class QSaveFile;

namespace glossaro {

// Replaces the file at path with data atomically (QSaveFile, no direct-write fallback):
// afterwards the disk holds the old file or the new one, never a torn one. Missing folders
// are created. Throws std::runtime_error naming the file when anything fails.
void saveFileAtomically(const std::string& path, std::string_view data);

// The same guarantee for a file written in pieces (a long output that is not held whole in
// memory): the pieces go to a temporary file beside it, and only commit() puts it in place.
// A failed write, or a writer that goes without commit(), leaves the old file as it was.
// Throws std::runtime_error naming the file when anything fails.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void write(std::string_view data);
    void commit();

private:
    std::string m_path;
    std::unique_ptr<QSaveFile> m_file;
};

// Reads a whole regular file. Throws std::runtime_error naming the file when it cannot be read
// or is not a regular file.
std::string readWholeFile(const std::string& path);

// Opens a file for reading, refusing a folder, a pipe or a device before a byte is read: a
// pipe without a writer would block the reader for good, a device such as /dev/zero never
// ends. Throws std::runtime_error naming the file.
void openRegularFile(QFile& file, const std::string& path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace glossaro
