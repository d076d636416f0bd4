#include "resources/programresources.h"

namespace resources {

// ICON_2: Jupiter with two of its moons, 32 x 32 pixels in the standard 16
// colours (one hexadecimal digit a pixel, '.' transparent): white zones,
// olive belts, a red spot, a dark-grey limb.
platform::IconTemplate ProgramIcon() {
  return {
      "ICON_2",
      32,
      32,
      {
      "................................",
      "................................",
      "................................",
      "..............8888..............",
      "..........888877778888......FFF.",
      "........8887777777777888....FFF.",
      ".......887777777777777788...FFF.",
      "......8877FFFFFFFFFFFF7788......",
      ".....8888888888888888888888.....",
      "....887FFFFFFFFFFFFFFFFFF788....",
      "....877FFFFFFFFFFFFFFFFFF778....",
      "...88333333333333333333333388...",
      "...83333333333333333333333338...",
      "...87FFFFFFFFFFFFFFFFFFFFFF78...",
      "..887FFFFFFFFFFFFFFFFFFFFFF788..",
      "..887FFFFFFFFFFFFFFFFFFFFFF788..",
      "..887FFFFFFFFFFFFFFFFFFFFFF788..",
      "..887FFFFFFFFFFFFFFFFFFFFFF788..",
      "...83333333333333333333333338...",
      "...83333333333333333333333338...",
      "...887FFFFFFFFFFFFFFFFFFFF788...",
      "....877FFFFFFFFFFF9999FFF778....",
      "....883333333333333333333388....",
      ".....887FFFFFFFFFFFFFFFF788.....",
      "......8877FFFFFFFFFFFF7788......",
      ".......887777777777777788.......",
      "..F.....8887777777777888........",
      ".FFF......888877778888..........",
      "..F...........8888..............",
      "................................",
      "................................",
      "................................",
      },
  };
}

}  // namespace resources
