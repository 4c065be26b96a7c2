// Choosing one existing file, such as an image, in the embedded file browser.
#include <QFileDialog>

#include "panel/dialogs/embedded_file_browser.h"
#include "panel/dialogs/file_dialog_linux.h"

namespace {

// Hands the caller's texts and start folder to the shared browser dialog and narrows it to one
// existing file through the configure callback; it keeps no state between calls.
class QtFileDialog final : public FileDialog {
public:
    std::optional<QString> chooseFile(const FileChoice& choice) override {
        // Capturing choice by reference holds because configure runs before this blocking call
        // returns.
        return chooseInEmbeddedFileBrowser(choice.title, choice.message, choice.prompt, choice.startFolder,
                                           [&](QFileDialog& browser) {
                                               browser.setFileMode(QFileDialog::ExistingFile);
                                               browser.setNameFilters(choice.nameFilters);
                                           });
    }
};

}  // namespace

std::unique_ptr<FileDialog> makeFileDialog() {
    return std::make_unique<QtFileDialog>();
}
