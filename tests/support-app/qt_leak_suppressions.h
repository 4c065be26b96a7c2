#pragma once
// What LeakSanitizer leaves out of the check at the end of an application process a test starts
// with the xcb platform, since Qt and libdbus keep it to that end whatever the application does,
// named by the calls that make it and nothing wider:
// - From Qt 6.8 (Debian 13) the desktop services the platform plugin makes with the application
//   object ask the desktop portal for its version (QGenericUnixServices's constructor), and free
//   the watcher of that call and what it holds only once the answer came: a process that ends at
//   once, as a start that hands over to the running copy does, ends with them unfreed (Debian
//   12's Qt asks nothing). What libdbus allocates while the constructor makes the call has that
//   frame on its stack too, and what hangs from the watcher goes with it.
// - libdbus's connection keeps the buffer it reads the bus into (_dbus_read, on the thread of Qt's
//   bus connection) to the end on every release.
// Only the slow unwinder walks a stack through libdbus and Qt, which are built without frame
// pointers, so these processes unwind each allocation that way: the fast one stops in libdbus,
// where no frame but the library's own name could be matched. Leaks of the application's own still
// fail the process, and suppressions and options already set in LSAN_OPTIONS are kept.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryFile>

class QtLeakSuppressions {
public:
    // The suppressions above, after those of the file this process's LSAN_OPTIONS names.
    QtLeakSuppressions();
    // Whether the file of the suppressions could be written.
    bool written() const { return written_; }

    // Points `environment`'s LSAN_OPTIONS at the suppressions, for as long as this object lives,
    // with the slow unwinder; every other option it holds stays.
    void applyTo(QProcessEnvironment& environment) const;

    // `options` (LSAN_OPTIONS) without the options named `name`.
    static QString withoutOption(const QString& options, const QString& name);
    // The file `options` names as its suppressions; empty when it names none.
    static QString suppressionsFile(const QString& options);

private:
    QTemporaryFile file_;
    bool written_ = false;
};
