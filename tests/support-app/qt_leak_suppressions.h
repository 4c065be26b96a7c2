#pragma once
// What LeakSanitizer leaves out of the check at the end of an application process a test starts
// with the xcb platform, since Qt and libdbus keep it to that end whatever the application does.
// From Qt 6.8 (Debian 13) the desktop services the platform plugin makes with the application
// object (QGenericUnixServices) ask the desktop portal for its version, and free the watcher of
// that call and what it holds only once the answer came: a process that ends at once, as a start
// that hands over to the running copy does, ends with them unfreed (Debian 12's Qt asks nothing).
// The call goes out through libdbus, which keeps a buffer of it to the end too. Leaks of the
// application's own still fail the process.

#include <QProcessEnvironment>
#include <QTemporaryFile>

class QtLeakSuppressions {
public:
    QtLeakSuppressions();
    // Whether the file of the suppressions could be written.
    bool written() const { return written_; }

    // Names the suppressions in `environment`'s LSAN_OPTIONS, for as long as this object lives.
    void applyTo(QProcessEnvironment& environment) const;

private:
    QTemporaryFile file_;
    bool written_ = false;
};
