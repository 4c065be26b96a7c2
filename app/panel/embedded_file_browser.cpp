// The shared dialog behind the file and folder choosers.
#include "panel/embedded_file_browser.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

// Asks the user for a path in a modal dialog that shows a message above an embedded Qt file
// browser. The caller's `configure` runs after the defaults, so it can override them, but before
// the accept label, so `prompt` stands. Cancelling or an empty selection gives nothing; of several
// chosen paths only the first is returned.
std::optional<QString> chooseInEmbeddedFileBrowser(const QString& title, const QString& message,
                                                   const QString& prompt, const QString& startFolder,
                                                   const std::function<void(QFileDialog&)>& configure) {
    QDialog dialog;
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(message, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);

    // Qt's own browser (not the desktop's native one), so that it can live inside this dialog.
    auto* browser = new QFileDialog(&dialog);
    // A QFileDialog is a window of its own even with a parent; this makes it a plain child the
    // layout can hold.
    browser->setWindowFlags(Qt::Widget);
    browser->setOption(QFileDialog::DontUseNativeDialog);
    const bool startsInAFolder = !startFolder.isEmpty() && QFileInfo(startFolder).isDir();
    browser->setDirectory(startsInAFolder ? startFolder : QDir::homePath());
    configure(*browser);
    browser->setLabelText(QFileDialog::Accept, prompt);
    layout->addWidget(browser);
    // Passes the browser's result on to end exec(); otherwise its buttons would hide only the
    // browser.
    QObject::connect(browser, &QFileDialog::finished, &dialog, &QDialog::done);

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = browser->selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return chosen.first();
}
