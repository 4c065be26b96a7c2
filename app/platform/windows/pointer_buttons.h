#pragma once
// Whether a pointer button is held down now, as the display server says: a window the window
// manager moves while one is (an Alt+drag, a drag of its title) is moved by the user's hand, which
// the application sees no press of. False where the display server cannot say (Wayland, offscreen).

bool pointerButtonHeld();
