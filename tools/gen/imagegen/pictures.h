// The program's own pictures, one function each, drawn in full colour.
#pragma once

#include "resources/viewsize.h"
#include "tools/gen/imagegen/canvas.h"

namespace imagegen {

// Size of the logo and title pictures (the main window's client area).
inline constexpr int kMainWidth = resources::kViewWidth;
inline constexpr int kMainHeight = resources::kViewHeight;
// Size of the field pictures and the place of Jupiter's centre in them.
inline constexpr int kFieldSize = 100;
inline constexpr double kFieldCentre = 50.0;
// Size of the clouds picture (the telescope's field).
inline constexpr int kCloudsWidth = resources::kFieldWidth;
inline constexpr int kCloudsHeight = resources::kFieldHeight;

// Jupiter in the eyepiece: black sky and a disc `diameterPx` pixels across
// centred at (50, 50); `detail` 1 to 4 for 100X to 400X adds temperate
// belts, wavy belt edges, the red spot and fine turbulence in turn.
Canvas JupiterField(int diameterPx, int detail);

// An overcast night sky: soft, irregular grey clouds over a dark sky.
Canvas CloudySky();

// The logo shown before the login: the exercise's name, Jupiter with its
// four moons, and the hint to log in.
Canvas LogoPicture();

// The title shown after the login: the same elements arranged anew, with
// the hint to start.
Canvas TitlePicture();

}  // namespace imagegen
