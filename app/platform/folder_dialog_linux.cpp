// Qt's folder browser inside a small dialog of our own, because a plain file dialog has no place
// for the message that tells the user which folder to pick.
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/folder_dialog.h"

namespace {

class QtFolderDialog final : public FolderDialog {
public:
    std::optional<QString> chooseFolder(const FolderChoice& choice) override {
        QDialog dialog;
        dialog.setWindowTitle(choice.title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* message = new QLabel(choice.message, &dialog);
        message->setWordWrap(true);
        layout->addWidget(message);

        // Qt's own browser (not the desktop's native one), so that it can live inside this dialog.
        auto* browser = new QFileDialog(&dialog);
        browser->setWindowFlags(Qt::Widget);
        browser->setOption(QFileDialog::DontUseNativeDialog);
        browser->setOption(QFileDialog::ShowDirsOnly);
        browser->setFileMode(QFileDialog::Directory);
        browser->setLabelText(QFileDialog::Accept, choice.prompt);
        layout->addWidget(browser);
        QObject::connect(browser, &QFileDialog::finished, &dialog, &QDialog::done);

        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        const QStringList chosen = browser->selectedFiles();
        if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
        return chosen.first();
    }
};

}  // namespace

std::unique_ptr<FolderDialog> makeFolderDialog() {
    return std::make_unique<QtFolderDialog>();
}
