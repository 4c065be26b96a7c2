// Shows the window "Sessions" on the X display of DISPLAY with a menu bar whose "File" menu holds
// "New Agent", a "Chat" and a "Code" radio button,
// a search field that holds the keyboard focus and the text "find me", and a sidebar of session
// rows, each a button with its row's menu button beside it; then the window "Drafts" above it.
// Every press, however it comes (from the accessibility bus too), is written as "pressed <text>"
// on its standard output; "ready" is written once the window is shown. It ends when its standard
// input closes. Qt exposes the controls on the accessibility bus when started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

void reportPress(const QAbstractButton* button) {
    std::printf("pressed %s\n", button->text().toUtf8().constData());
    std::fflush(stdout);
}

// A push button is pressed when clicked; a radio button when it turns on, which is what its
// accessible toggle does.
void reportClicks(QPushButton* button) {
    QObject::connect(button, &QAbstractButton::clicked, [button] { reportPress(button); });
}

void reportClicks(QRadioButton* button) {
    QObject::connect(button, &QAbstractButton::toggled, [button](bool checked) {
        if (checked) reportPress(button);
    });
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sessions"));
    auto* layout = new QVBoxLayout(&window);
    auto* menuBar = new QMenuBar;
    QAction* newAgent = menuBar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("New Agent"));
    QObject::connect(newAgent, &QAction::triggered, [] {
        std::printf("pressed New Agent\n");
        std::fflush(stdout);
    });
    layout->setMenuBar(menuBar);
    auto* modes = new QHBoxLayout;
    for (const QString& mode : {QStringLiteral("Chat"), QStringLiteral("Code")}) {
        auto* button = new QRadioButton(mode);
        reportClicks(button);
        modes->addWidget(button);
    }
    layout->addLayout(modes);
    auto* search = new QLineEdit(QStringLiteral("find me"));
    search->setAccessibleName(QStringLiteral("Search agents"));
    layout->addWidget(search);
    for (const QString& session : {QStringLiteral("Tidy the release notes"), QStringLiteral("Running Fix the login redirect loop")}) {
        auto* row = new QHBoxLayout;
        for (const QString& text : {session, QStringLiteral("More options for ") + session}) {
            auto* button = new QPushButton(text);
            reportClicks(button);
            row->addWidget(button);
        }
        layout->addLayout(row);
    }
    window.show();
    QWidget drafts;
    drafts.setWindowTitle(QStringLiteral("Drafts"));
    drafts.resize(120, 80);
    drafts.show();
    // Without a window manager Qt gives the window the keyboard focus itself.
    window.activateWindow();
    search->setFocus();
    std::printf("ready\n");
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) application.quit();
    });
    return application.exec();
}
