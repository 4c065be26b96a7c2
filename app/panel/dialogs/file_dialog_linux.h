#pragma once
// The desktop's file dialog the panel gives the model: Qt's browser with the message above it; it
// needs a running QApplication.

#include <memory>

#include "platform/desktop/file_dialog.h"

std::unique_ptr<FileDialog> makeFileDialog();
