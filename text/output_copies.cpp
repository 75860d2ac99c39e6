#include "text/output_copies.h"

#include "platform/save_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <stdexcept>

namespace glossaro {

namespace {

// lstat's view: a link counts as present whether or not its target exists.
bool present(const QString& name) {
    const QFileInfo info(name);
    return info.isSymLink() || info.exists();
}

// rename(2) replaces the name itself: a link there is replaced, not followed.
void moveReplacing(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw std::runtime_error("Cannot keep a copy in " + to.toStdString() + ": cannot rename " +
                                 from.toStdString());
}

QString copyName(const QString& path, int generation) {
    // Generation 0 gives "out.txt.bak" and generation 2 gives "out.txt.bak.2".
    return generation == 0 ? path + QStringLiteral(".bak") : path + QStringLiteral(".bak.%1").arg(generation);
}

} // namespace

bool saveOutputKeepingCopies(const std::string& path, const std::string& text) {
    const QString name = QString::fromStdString(path);
    bool kept = false;
    // A missing output, or a path that is not a regular file, keeps no copy and goes straight to
    // the save.
    if (QFileInfo(name).isFile()) {
        const std::string earlier = readWholeFile(path);
        // A file this text only adds to loses nothing when it is replaced.
        if (!earlier.empty() && !text.starts_with(earlier)) {
            for (int g = 0; g < OutputCopies; ++g) {
                const QString copy = copyName(name, g);
                const QFileInfo info(copy);
                // A link at a copy name is allowed because the copy replaces it; anything else
                // that is not a file, such as a directory, stops the save before any file has
                // changed.
                if (!info.isSymLink() && info.exists() && !info.isFile())
                    throw std::runtime_error("Cannot keep a copy in " + copy.toStdString() +
                                             ": it is not a file");
            }
            // The copy is written whole under a name of its own before any older one moves.
            const QString fresh = copyName(name, 0) + QStringLiteral(".new");
            if (QFileInfo(fresh).isSymLink())
                QFile::remove(fresh);
            saveFileAtomically(fresh.toStdString(), earlier);
            // Moves start from the oldest end. With three copies, ".bak.1" first moves onto
            // ".bak.2", dropping the oldest, and then ".bak" moves to ".bak.1". Running in the
            // other order would overwrite a copy before it had moved.
            for (int g = OutputCopies - 1; g > 0; --g)
                if (present(copyName(name, g - 1)))
                    moveReplacing(copyName(name, g - 1), copyName(name, g));
            moveReplacing(fresh, copyName(name, 0));
            kept = true;
        }
    }
    // The output is written last, so if keeping a copy throws, the output still holds its earlier
    // contents.
    saveFileAtomically(path, text);
    return kept;
}

std::string writeRecoveryFile(const std::string& path, const std::string& text) {
    const QFileInfo output(QString::fromStdString(path));
    const QString stem =
        output.dir().filePath(output.completeBaseName() + QStringLiteral(".recovered-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString name = stem + QStringLiteral(".txt");
    // Tries "<stem>.txt" first, then "<stem>-2.txt", "<stem>-3.txt" and so on, until a name is
    // free even of a dangling link, so no existing file is overwritten.
    for (int n = 2; present(name); ++n)
        name = stem + QStringLiteral("-%1.txt").arg(n);
    saveFileAtomically(name.toStdString(), text);
    return name.toStdString();
}

std::vector<std::string> recoveryFiles(const std::string& path) {
    const QFileInfo output(QString::fromStdString(path));
    const QDir folder = output.dir();
    std::vector<std::string> found;
    const QStringList names = folder.entryList(
        {output.completeBaseName() + QStringLiteral(".recovered-*.txt")}, QDir::Files, QDir::Name);
    for (const QString& name : names)
        found.push_back(folder.filePath(name).toStdString());
    return found;
}

} // namespace glossaro
