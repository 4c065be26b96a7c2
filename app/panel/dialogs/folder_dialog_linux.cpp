// Choosing one folder in the embedded file browser.
#include <QFileDialog>

#include "panel/dialogs/embedded_file_browser.h"
#include "panel/dialogs/folder_dialog_linux.h"

namespace {

// Hands the caller's texts and start folder to the shared browser dialog and turns it into a
// folder chooser through the configure callback; it keeps no state between calls.
class QtFolderDialog final : public FolderDialog {
public:
    std::optional<QString> chooseFolder(const FolderChoice& choice) override {
        return chooseInEmbeddedFileBrowser(choice.title, choice.message, choice.prompt, choice.startFolder,
                                           [](QFileDialog& browser) {
                                               // Qt honours ShowDirsOnly only in the Directory
                                               // mode, so these two settings belong together.
                                               browser.setOption(QFileDialog::ShowDirsOnly);
                                               browser.setFileMode(QFileDialog::Directory);
                                           });
    }
};

}  // namespace

std::unique_ptr<FolderDialog> makeFolderDialog() {
    return std::make_unique<QtFolderDialog>();
}
