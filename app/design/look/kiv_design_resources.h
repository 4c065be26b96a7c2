// The design layer's compiled-in resources (fonts, icons, brand artwork) live in a static library,
// whose resource initialiser the linker would drop unless something refers to it; every reader of
// those resources calls this first.
#pragma once

void kivEnsureDesignResources();
