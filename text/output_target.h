#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace glossaro {

class AtomicFileWriter;

// A file on disk as its device and inode: the same file under two names (a hard link, a
// symbolic link, another spelling of the path) has the same identity.
struct FileIdentity {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool sameAs(const FileIdentity& o) const {
        return known && o.known && device == o.device && inode == o.inode;
    }
};

// The identity of the file a path leads to, links followed; unknown when there is none.
FileIdentity fileIdentity(const std::string& path);
// The identity of what standard input reads (a file it was redirected from).
FileIdentity standardInputIdentity();

// Throws std::runtime_error naming the file when path leads to the source's file.
void refuseSourceFile(const std::string& path, const FileIdentity& source);

// How a translation goes to a file the user named (the console tool's --output, the window's
// "Save as").
struct OutputRules {
    FileIdentity source;       // the text being translated: never written over
    bool createFolder = false; // a missing folder is made; otherwise it is an error
    bool waitForReader = true; // a pipe nobody reads yet: wait for its reader, or refuse it
};

// A regular file, or a new one, is replaced whole only at commit() through the atomic writer,
// so that a failed run leaves the old file as it was. An existing pipe or device is written
// into directly as the text comes: replacing it would put a regular file in its place. The
// text's own file is refused under any of its names, and so is a folder. Every failure throws
// std::runtime_error naming the file.
class OutputFileWriter {
public:
    OutputFileWriter(const std::string& path, const OutputRules& rules);
    ~OutputFileWriter();
    OutputFileWriter(const OutputFileWriter&) = delete;
    OutputFileWriter& operator=(const OutputFileWriter&) = delete;

    void write(std::string_view data);
    void commit();

private:
    std::string m_path;
    std::unique_ptr<AtomicFileWriter> m_atomic;
    int m_direct = -1; // the pipe or device written into
};

// The whole text at once, by the same rules.
void writeOutputFile(const std::string& path, std::string_view data, const OutputRules& rules);

} // namespace glossaro
