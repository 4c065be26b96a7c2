#pragma once
// The desktop's folder dialog the panel gives the model: Qt's browser with the message above it;
// it needs a running QApplication.

#include <memory>

#include "platform/desktop/folder_dialog.h"

std::unique_ptr<FolderDialog> makeFolderDialog();
