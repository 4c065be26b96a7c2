// A detached program started with the environment the application was given.
#include "platform/system/detached_start.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "kiv_shared/machine_zone.h"

// Builds the child's environment solely from the entries `machine_zone` returns, not from this
// process's current one, then launches the program with it.
bool startDetachedProgram(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment;
    for (const std::string& entry : machine_zone::childEnvironmentEntries()) {
        const QString text = QString::fromLocal8Bit(entry);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // Splits at the first '=' only: "A=b=c" gives A the value "b=c"; an entry with no '=' or
        // no name is dropped.
        if (equals > 0) environment.insert(text.left(equals), text.mid(equals + 1));
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // The child does not depend on `process`, which is destroyed on return.
    return process.startDetached();
}
