// Qt's file browser inside a small dialog of our own, with the message that says what the file is
// for above it, as the folder dialog does.
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/file_dialog.h"

namespace {

class QtFileDialog final : public FileDialog {
public:
    std::optional<QString> chooseFile(const FileChoice& choice) override {
        QDialog dialog;
        dialog.setWindowTitle(choice.title);
        auto* layout = new QVBoxLayout(&dialog);
        auto* message = new QLabel(choice.message, &dialog);
        message->setWordWrap(true);
        layout->addWidget(message);

        auto* browser = new QFileDialog(&dialog);
        browser->setWindowFlags(Qt::Widget);
        browser->setOption(QFileDialog::DontUseNativeDialog);
        browser->setFileMode(QFileDialog::ExistingFile);
        browser->setNameFilters(choice.nameFilters);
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

std::unique_ptr<FileDialog> makeFileDialog() {
    return std::make_unique<QtFileDialog>();
}
