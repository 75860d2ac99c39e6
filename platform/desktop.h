#pragma once

#include <QString>

namespace glossaro {

// The desktop's "open with the default handler" operation, behind an interface so that
// tests can see what the program asks the desktop to open.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual void openUrl(const QString& address) = 0;
    // False when nothing on the desktop could open the file.
    virtual bool openFile(const QString& path) = 0;
    // Hands a Debian package to the desktop's package installer (the handler of
    // application/vnd.debian.binary-package); false when there is none or it did not start.
    virtual bool installPackage(const QString& path) = 0;
};

class SystemDesktop final : public Desktop {
public:
    void openUrl(const QString& address) override;
    bool openFile(const QString& path) override;
    bool installPackage(const QString& path) override;
};

} // namespace glossaro
