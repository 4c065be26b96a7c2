#pragma once
// The panel gallery's pages of the settings cards, each card in its telling states and in both
// appearances, at the width of the panel's column.

#include <QString>
#include <memory>
#include <vector>

#include "galleries/common/gallery_model.h"

// Writes one PNG per page into `folder`; the cards' models are kept in `models` until the end.
bool saveSettingsCardPages(const QString& folder, std::vector<std::unique_ptr<GalleryModel>>& models);
