#pragma once
// One palette object for each set of colours the style is asked to draw with. The widget style
// keys the drawings it keeps (a button's bevel, an arrow) by the identity of the palette they were
// drawn with, and every widget with a palette of its own holds an object of its own, so each new
// window's widgets would add drawings under keys no later window asks for again; the keys of
// those stay in the cache even once their drawings are dropped. Equal palettes handed over as one
// make a later window find the drawings an earlier one made.

#include <QPalette>

#include <cstddef>
#include <vector>

class KivSharedPalettes {
public:
    // Past this many sets of colours a new one is handed back as it came: the application's own
    // windows use a few dozen at most.
    static constexpr std::size_t capacity = 64;

    // Room for all of them at once, so that a palette handed out never moves.
    KivSharedPalettes() { kept_.reserve(capacity); }

    // The kept palette equal to `palette`, kept now if none was and there is room.
    const QPalette& shared(const QPalette& palette);

private:
    struct Kept {
        std::size_t digest;
        QPalette palette;
    };
    std::vector<Kept> kept_;
};
