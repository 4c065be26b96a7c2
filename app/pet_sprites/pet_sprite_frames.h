#pragma once
// The frames of one pose of the pet character, or of its cinematic strip: either given decoded, or
// read from their file the first time they are asked for. How many there are and their size are
// known before, from the file's header, so the sizes the panel takes need no decoding: a character
// of ten poses holds only the pixels of the poses shown so far. Copies share what was decoded.

#include <QImage>
#include <QList>
#include <QSize>
#include <functional>
#include <memory>
#include <optional>

class PetSpriteFrames {
public:
    PetSpriteFrames() = default;
    PetSpriteFrames(QList<QImage> frames);  // NOLINT(google-explicit-constructor): decoded frames are frames
    // `count` frames of `frameSize` that `decode` reads when they are first asked for. A file that no
    // longer decodes by then gives no frames.
    PetSpriteFrames(qsizetype count, QSize frameSize, std::function<QList<QImage>()> decode);
    // The frames `PetSpriteStrip::slice` cuts from a strip of `stripSize` into `frames`, read by `decode`.
    static PetSpriteFrames slicedStrip(QSize stripSize, int frames, std::function<QList<QImage>()> decode);

    qsizetype size() const { return count_; }
    bool isEmpty() const { return count_ == 0; }
    // The widest width over height among frames taller than one pixel; 1.0 when there is none.
    double aspect() const { return aspect_; }
    // The images, decoded now if they were not yet.
    const QList<QImage>& images() const;
    bool isDecoded() const;

    // The widest width over height among `frames` taller than one pixel; 1.0 when there is none.
    static double resolvedAspect(const QList<QImage>& frames);

private:
    struct Pending {
        std::function<QList<QImage>()> decode;
        std::optional<QList<QImage>> frames;
    };
    qsizetype count_ = 0;
    double aspect_ = 1.0;
    QList<QImage> frames_;
    std::shared_ptr<Pending> pending_;
};
