#pragma once
// The learning and knowledge views' gallery scenes, each a standalone view in a window-sized
// frame on a model that runs no helper: Recent learning, an empty To review, the detail of a
// task proposal and of a correction, the knowledge pane idle and with results, and an entity.

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class GalleryModel;

struct LearningGalleryPage {
    const char* name;
    const char* title;
    // Builds the scene once for each appearance; the models it makes live as long as the run.
    std::function<QWidget*(std::vector<std::unique_ptr<GalleryModel>>&)> build;
};

QList<LearningGalleryPage> galleryLearningPages();
