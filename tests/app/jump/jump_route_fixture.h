#pragma once
// A jump route's world for its tests: fake applications, element trees, keys and keyboard focus,
// a recording opener and log, a manual clock that stamps the journal in milliseconds, and the
// notices the route sets.

#include <QObject>
#include <memory>
#include <gtest/gtest.h>

#include "jump/jump_services.h"
#include "support-app/fake_accessibility_elements.h"
#include "support-app/fake_desktop.h"
#include "support-app/manual_clock.h"
#include "support-app/printers.h"

struct JumpRouteWorld {
    JumpRouteWorld() {
        journal.stamp = [this] { return QString::number(qRound64((clock.uptime() - startUptime_) * 1000.0)); };
    }

    JumpServices services() {
        return JumpServices{
            .apps = apps,
            .processes = processes,
            .elements = &elements,
            .keys = &keys,
            .keyboardFocus = &keyboardFocus,
            .opener = opener,
            .log = log,
            .waits = JumpWaits(clock, context.get()),
            .ensureAccessibilityTrust =
                [this] {
                    journal.record(QStringLiteral("ensure trust"));
                    return trusted;
                },
            .accessibilityTrusted = [this] { return trusted; },
            .setNotice = [this](std::optional<QString> notice) { notices.append(notice); },
            .postTerminalHint = [this](const QString& hint) { hints.append(hint); },
            .setError = [this](const QString& text) { errors.append(text); },
        };
    }

    // Runs every pause a route may still take.
    void runOut() { clock.advance(60.0); }
    // The waits the route asked for, in milliseconds.
    QList<int> waits() const {
        QList<int> milliseconds;
        for (double seconds : clock.scheduledDelays()) milliseconds.append(qRound(seconds * 1000.0));
        return milliseconds;
    }
    // The journal entries, without those of the given kind (a prefix such as "raise").
    QStringList journalWithout(const QString& prefix) const {
        QStringList kept;
        for (const QString& entry : journal.entries)
            if (!entry.section(QLatin1Char(' '), 1).startsWith(prefix)) kept.append(entry);
        return kept;
    }

    ManualClock clock;
    // The model a route runs for; a test may end it while the route waits.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    FakeJumpJournal journal;
    FakeAccessibilityElements elements{journal};
    FakeKeySink keys{journal};
    FakeKeyboardFocus keyboardFocus;
    FakeHostApps apps;
    FakeProcessTable processes;
    FakeDesktopOpener opener;
    FakeSystemLog log;
    bool trusted = true;
    QList<std::optional<QString>> notices;
    QStringList hints;
    QStringList errors;

private:
    const double startUptime_ = clock.uptime();
};

class JumpRouteFixture : public testing::Test, public JumpRouteWorld {};
