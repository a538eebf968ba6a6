// The five figures, each as a head (front and back) and a body of one of five builds, drawn in
// ASCII art with colour roles; a figure's legend gives the roles its colours. The second step
// of a walk is the first with the body mirrored, so legs and arms swap while the head (hair
// parting, ponytail) stays as it is.
//
// Roles: K outline; h H i hair, shade, highlight; s S skin, shade; e eyes; m mouth;
// a A q top, shade, light; x belt or trim; d D legs or skirt, shade; f shoes.
#include "figures.h"

#include <cstdlib>

namespace {

using Art = std::vector<std::string>;

// Bodies from row 12 down, front and back, first step (left foot forward).
const Art RegularFront = {
    "...KKKKKKKKK....",  // 12
    "..KAaaaqqaaaAK..",
    "..KAaaaaaaaaAK..",
    "..KAKaaaaaaKAK..",
    "..KaKaaaaaaKaK..",  // 16
    "..KaKaaaaaaKAK..",
    "..KsKaaaaaaKaK..",
    "..KsKxxxxxxKsK..",
    "...KKddddddKsK..",  // 20
    "....KddddddKKK..",
    "....KddKKddK....",
    "....KddKKddK....",
    "....KddK.KDK....",  // 24
    "....KddK.KdK....",
    "....KDdK.KdK....",
    "....KDdK.KdK....",
    "....KddK.KfK....",  // 28
    "...KffK..KKK....",
    "...KfffK........",
    "...KKKKK........",
};
// Has the outline, arms and legs of RegularFront, so a figure keeps its shape when it turns round.
// The differences are inside: the light collar is gone, and darker pixels mark folds below the
// shoulders and at the seat. A change to the outline of one view belongs in the other too.
const Art RegularBack = {
    "...KKKKKKKKK....",
    "..KAaaaaaaaaAK..",
    "..KAaaaaaaaaAK..",
    "..KAKaAaaAaKAK..",
    "..KaKaAaaAaKaK..",
    "..KaKaaaaaaKAK..",
    "..KsKaaaaaaKaK..",
    "..KsKxxxxxxKsK..",
    "...KKDddddDKsK..",
    "....KddddddKKK..",
    "....KddKKddK....",
    "....KddKKddK....",
    "....KddK.KDK....",
    "....KddK.KdK....",
    "....KDdK.KdK....",
    "....KDdK.KdK....",
    "....KddK.KfK....",
    "...KffK..KKK....",
    "...KfffK........",
    "...KKKKK........",
};
// One pixel wider on each side than the regular build: the shoulders span columns 1 to 14 instead
// of 2 to 13. That span is symmetric in a 16-pixel row, so the shoulders stay in place when the
// body is mirrored for the second step.
const Art BroadFront = {
    "..KKKKKKKKKKK...",
    ".KAaaaaqqaaaaAK.",
    ".KAaaaaaaaaaaAK.",
    ".KAKaaaaaaaaKAK.",
    ".KaKaaaaaaaaKaK.",
    ".KaKaaaaaaaaKAK.",
    ".KsKaaaaaaaaKaK.",
    ".KsKxxxxxxxxKsK.",
    "..KKddddddddKsK.",
    "...KddddddddKKK.",
    "...KdddKKdddK...",
    "...KdddKKdddK...",
    "...KdddK.KDdK...",
    "...KdddK.KddK...",
    "...KDddK.KddK...",
    "...KDddK.KddK...",
    "...KdddK.KffK...",
    "..KfffK..KKKK...",
    "..KffffK........",
    "..KKKKKK........",
};
// The same outline as BroadFront, with the collar light removed and fold shading added, as in the
// regular pair. The belt stays on the same row in both views.
const Art BroadBack = {
    "..KKKKKKKKKKK...",
    ".KAaaaaaaaaaaAK.",
    ".KAaaaaaaaaaaAK.",
    ".KAKaaAaaAaaKAK.",
    ".KaKaaAaaAaaKaK.",
    ".KaKaaaaaaaaKAK.",
    ".KsKaaaaaaaaKaK.",
    ".KsKxxxxxxxxKsK.",
    "..KKDddddddDKsK.",
    "...KddddddddKKK.",
    "...KdddKKdddK...",
    "...KdddKKdddK...",
    "...KdddK.KDdK...",
    "...KdddK.KddK...",
    "...KDddK.KddK...",
    "...KDddK.KddK...",
    "...KdddK.KffK...",
    "..KfffK..KKKK...",
    "..KffffK........",
    "..KKKKKK........",
};
// The legs are bare and use the skin letters, and the dress itself uses the top's letters, so this
// build needs no d or D. Laura's legend leaves them out: a d added here would find no colour and
// leave a hole showing the background. The belt sits on row 17, two rows higher than in the other
// builds.
const Art DressFront = {
    "....KKKKKKK.....",
    "...KAaqqqaAK....",
    "...KAaaaaaAK....",
    "..KAKaaaaaKAK...",
    "..KaKaaaaaKaK...",
    "..KsKxxxxxKsK...",
    "..KsKaaaaaKsK...",
    "...KKaaaaaaKK...",
    "...KaaaaaaaaK...",
    "..KAaaaaaaaaAK..",
    "..KAaaaaaaaaAK..",
    ".KAaaaaaaaaaaAK.",
    ".KqqqqqqqqqqqqK.",
    "..KKKKKKKKKKKK..",
    "....KsK..KsK....",
    "....KsK..KsK....",
    "....KsK..KfK....",
    "...KffK..KKK....",
    "...KffK.........",
    "...KKKK.........",
};
// Vertical folds in the top's shade replace the front's plain skirt, while the light band along
// the hem runs round both views. The skin shade on the lower leg needs S in the legend.
const Art DressBack = {
    "....KKKKKKK.....",
    "...KAaaaaaAK....",
    "...KAaaaaaAK....",
    "..KAKaaaaaKAK...",
    "..KaKaaaaaKaK...",
    "..KsKxxxxxKsK...",
    "..KsKaaaaaKsK...",
    "...KKaaaaaaKK...",
    "...KaaaaaaaaK...",
    "..KAaaAaaAaaAK..",
    "..KAaaAaaAaaAK..",
    ".KAaaaAaaAaaaAK.",
    ".KqqqqqqqqqqqqK.",
    "..KKKKKKKKKKKK..",
    "....KsK..KsK....",
    "....KsK..KsK....",
    "....KSK..KfK....",
    "...KffK..KKK....",
    "...KffK.........",
    "...KKKK.........",
};
// The torso and skirt are centred on column 7, not between columns 7 and 8. Mirroring sends column
// 7 to column 8, so in the second step they stand one pixel further right, while the unmirrored
// head stays put. The robe is centred the same way.
const Art SkirtFront = {
    "....KKKKKKK.....",
    "...KAaqaqaAK....",
    "..KAaaaaaaaAK...",
    "..KAKaaaaaKAK...",
    "..KaKaaaaaKaK...",
    "..KaKaaaaaKaK...",
    "..KsKaaaaaKsK...",
    "..KsKxxxxxKsK...",
    "...KdddddddK....",
    "...KdDdddDdK....",
    "..KddDdddDddK...",
    "..KdDddddDddK...",
    "..KKKKKKKKKKK...",
    "....KsK.KsK.....",
    "....KsK.KsK.....",
    "....KsK.KsK.....",
    "....KSK.KfK.....",
    "...KffK.KKK.....",
    "...KffK.........",
    "...KKKK.........",
};
// Pleats and hem match SkirtFront, so the skirt looks the same from both sides. The changes are in
// the top, which loses its light collar pixels and gains two short folds.
const Art SkirtBack = {
    "....KKKKKKK.....",
    "...KAaaaaaAK....",
    "..KAaaaaaaaAK...",
    "..KAKaAaAaKAK...",
    "..KaKaAaAaKaK...",
    "..KaKaaaaaKaK...",
    "..KsKaaaaaKsK...",
    "..KsKxxxxxKsK...",
    "...KdddddddK....",
    "...KdDdddDdK....",
    "..KddDdddDddK...",
    "..KdDddddDddK...",
    "..KKKKKKKKKKK...",
    "....KsK.KsK.....",
    "....KsK.KsK.....",
    "....KsK.KsK.....",
    "....KSK.KfK.....",
    "...KffK.KKK.....",
    "...KffK.........",
    "...KKKK.........",
};
// The light strip down the middle is broken by the belt on row 19 and runs on to row 26. The robe
// covers nearly the whole leg, so d appears on one row, just above the feet, and D is not needed
// in the legend.
const Art RobeFront = {
    "...KKKKKKKKK....",
    "..KAaaqqqaaAK...",
    "..KAaaaqaaaAK...",
    "..KAKaaqaaKAK...",
    "..KaKaaqaaKaK...",
    "..KaKaaqaaKAK...",
    "..KsKaaqaaKsK...",
    "..KsKxxxxxKsK...",
    "...KaaaqaaaK....",
    "...KaaaqaaaK....",
    "..KAaaaqaaaAK...",
    "..KAaaaqaaaAK...",
    "..KAaaaqaaaAK...",
    "..KAaaaqaaaAK...",
    "..KAAaaqaaAAK...",
    "..KKKKKKKKKKK...",
    "....KdK.KdK.....",
    "...KffK.KfK.....",
    "...KffK.KKK.....",
    "...KKKK.........",
};
// Above the belt the fold lies on the centre column, 7. Below it the fold is at column 6, which
// mirroring moves to column 9, so the cloth shifts from one step to the next.
const Art RobeBack = {
    "...KKKKKKKKK....",
    "..KAaaaaaaaAK...",
    "..KAaaaaaaaAK...",
    "..KAKaaAaaKAK...",
    "..KaKaaAaaKaK...",
    "..KaKaaAaaKAK...",
    "..KsKaaaaaKsK...",
    "..KsKxxxxxKsK...",
    "...KaaaaaaaK....",
    "...KaaAaaaaK....",
    "..KAaaAaaaaAK...",
    "..KAaaAaaaaAK...",
    "..KAaaaaaaaAK...",
    "..KAaaaaaaaAK...",
    "..KAAaaaaaAAK...",
    "..KKKKKKKKKKK...",
    "....KdK.KdK.....",
    "...KffK.KfK.....",
    "...KffK.KKK.....",
    "...KKKK.........",
};

// One figure's drawing data. The bodies are pointers to the constants above, which live as long as
// the program, so nothing here owns or frees them and figures could share a build. The heads and
// the legend are held by value. Each letter used in the body or the heads needs a colour either
// here or among the shared entries in DrawFigure.
struct Figure {
  const Art* Front;      // body, from row 12
  const Art* Back;
  // Laura's front head has 15 rows, so its rows 12 to 14 fall over her shoulders. The dots in
  // those rows let the dress show through between the locks.
  Art HeadFront;         // from row 0; may reach below row 12 (long hair) and is drawn over the body
  Art HeadBack;
  Legend Colours;
};

// Paints from back to front: an empty picture, then the body from row 12, then the head. A body
// has 20 rows, which fills the picture exactly to row 31; further rows would be dropped by the
// clipping in Draw.
Picture DrawFigure(const Figure& figure, bool back, bool secondStep) {
  Picture picture = BlankPicture(16, 32, 0);
  // The outline and the eyes share one colour, and a dot is explicitly see-through. Because
  // WithEntries puts the figure's own entries first, a figure could override K or e in its legend;
  // none of the five does.
  Legend legend = WithEntries({{'K', 16}, {'e', 16}, {'.', -1}}, figure.Colours);
  const Art& body = back ? *figure.Back : *figure.Front;
  // In the first step one foot ends lower than the other. Mirroring swaps them: the sole at
  // columns 3 to 7 of the regular build moves to columns 8 to 12. Body rows must stay 16
  // characters long, since a shorter row would be mirrored about its own middle and slip sideways.
  if (secondStep)
    DrawArtMirrored(picture, body, legend, 0, 12);
  else
    DrawArt(picture, body, legend, 0, 12);
  // The head must come after the body, or long hair and the beard would be covered by the clothes.
  // It is never mirrored, so Danielle's ponytail stays on the same side in both steps.
  DrawArt(picture, back ? figure.HeadBack : figure.HeadFront, legend, 0, 0);
  return picture;
}

std::vector<Figure> Figures() {
  // The order of the pushes is the order of the images in each set, so a figure inserted in the
  // middle renumbers those after it. Some head letters belong to one figure: b, B, c and k to
  // Jimmy, j, J, Y, w and W to the villager. Giving such a head to another figure means copying
  // those entries as well.
  std::vector<Figure> figures;
  // Billy: short spiky blond hair, red shirt, blue jeans.
  figures.push_back(Figure{&RegularFront, &RegularBack,
      {
          ".....K.KK.K.....",
          "....KiKiiKhK....",
          "...KhiihhhhhK...",
          "..KhiihhhhhhHK..",
          "..KhhhhhhhhhHK..",
          "..KhHhhhhhhHHK..",
          "..KHsHhhHhsHHK..",
          "..KsssssssssSK..",
          "..KssesssesssK..",
          "..KSssssssssSK..",
          "...KsssmmsssK...",
          "....KKssssKK....",
      },
      {
          ".....K.KK.K.....",
          "....KiKiiKhK....",
          "...KhiihhhhhK...",
          "..KhiihhhhhhHK..",
          "..KhhhhhhhhhHK..",
          "..KhhhhhhhhhHK..",
          "..KhhhhhhhhHHK..",
          "..KHhhhhhhhHHK..",
          "..KSHhhhhhHHSK..",
          "..KSHHhhhHHHSK..",
          "...KsHHHHHHsK...",
          "....KKssssKK....",
      },
      {{'h', 44}, {'H', 116}, {'i', 14}, {'s', 90}, {'S', 65}, {'m', 65}, {'a', 40}, {'A', 112}, {'q', 15},
       {'x', 186}, {'d', 1}, {'D', 104}, {'f', 114}}});
  // Laura: long wavy ginger hair over the shoulders, green dress, red shoes.
  figures.push_back(Figure{&DressFront, &DressBack,
      {
          ".....KKKKKK.....",
          "....KhiihhhK....",
          "...KhiihhhhhK...",
          "..KhihhhhhhhHK..",
          "..KhhhHhhhhhHK..",
          ".KhhHsssssHhhHK.",
          ".KhHssssssssHHK.",
          ".KhHsesssseSHHK.",
          ".KhHssssssssHHK.",
          ".KhHKsssmsSKHHK.",
          ".KhHhKssssKhHHK.",
          ".KhHhKKssKKhHHK.",
          ".KhHhK....KhHHK.",
          ".KhHK......KHHK.",
          "..KK........KK..",
      },
      {
          ".....KKKKKK.....",
          "....KhiihhhK....",
          "...KhiihhhhhK...",
          "..KhihhhhhhhHK..",
          "..KhhhhhhhhhHK..",
          ".KhhhhhhhhhhhHK.",
          ".KhhihhhhhhhHHK.",
          ".KhhhhhhhhhhHHK.",
          ".KhhhhhHhhhhHHK.",
          ".KhhhhhHhhhhHHK.",
          ".KhHhhhHhhhHHHK.",
          ".KhHhhhHhhhHHHK.",
          ".KhHhhHHHhhHHHK.",
          "..KHhhHKHhhHHK..",
          "...KHHK.KHHKK...",
          "....KK...KK.....",
      },
      {{'h', 42}, {'H', 113}, {'i', 67}, {'s', 90}, {'S', 89}, {'m', 40}, {'a', 2}, {'A', 120}, {'q', 47},
       {'x', 15}, {'f', 4}}});
  // Danielle: black hair tied in a high ponytail, purple top, grey skirt.
  figures.push_back(Figure{&SkirtFront, &SkirtBack,
      {
          ".....KKKKK.KK...",
          "....KhhhihKhiK..",
          "...KhhhhhihKhK..",
          "...KhhhhhhhKhHK.",
          "..KhhhhhhhhhhHK.",
          "..KhhsssssshhHK.",
          "..KhsssssssshHK.",
          "..KSsesssessSKK.",
          "..KsssssssssSK..",
          "...KsssmmsssK...",
          "....KSssssSK....",
          ".....KKssKK.....",
      },
      {
          ".....KKKKK......",
          "....KhhhihK.....",
          "...KhhhhhihK....",
          "...KhhhhhhhhKK..",
          "..KhhhhhhhhhhiK.",
          "..KhhhhhhhhhhhK.",
          "..KhhhhhhhhhHhK.",
          "..KhhhhhhhhHHhK.",
          "..KHhhhhhhHHKhK.",
          "...KHHhhhHHK.KhK",
          "....KSHHHHSK.KhK",
          ".....KKssKK...KK",
      },
      {{'h', 18}, {'H', 16}, {'i', 23}, {'s', 89}, {'S', 65}, {'m', 12}, {'a', 5}, {'A', 108}, {'q', 13},
       {'x', 36}, {'d', 26}, {'D', 23}, {'f', 16}}});
  // Jimmy: broad, dark curly hair under a blue cap, teal shirt, brown trousers.
  figures.push_back(Figure{&BroadFront, &BroadBack,
      {
          "....KKKKKKK.....",
          "...KbbbcbbbK....",
          "..KbbbbcbbbbK...",
          "..KbbbbbbbbbBK..",
          ".KKBBBBBBBBBBKK.",
          ".KkkkkkkkkkkkkK.",
          "..KhsssssssshK..",
          "..KsssssssssSK..",
          "..KssesssesssK..",
          "..KSssssssssSK..",
          "...KsssmmsssK...",
          "....KKssssKK....",
      },
      {
          "....KKKKKKK.....",
          "...KbbbcbbbK....",
          "..KbbbbcbbbbK...",
          "..KbbbbbbbbbBK..",
          "..KBBBBBBBBBBK..",
          "..KhhhhhhhhhhK..",
          "..KhhhhHhhhhhK..",
          "..KhhhhhhhHhhK..",
          "..KHhhhhhhhhHK..",
          "..KSHhhhhhhHSK..",
          "...KsHHHHHHsK...",
          "....KKssssKK....",
      },
      {{'h', 18}, {'H', 16}, {'b', 9}, {'B', 1}, {'c', 56}, {'k', 104}, {'s', 138}, {'S', 137}, {'m', 137},
       {'a', 3}, {'A', 124}, {'q', 76}, {'x', 16}, {'d', 6}, {'D', 114}, {'f', 18}}});
  // The villager: an old farmer in a straw hat with a white beard and a brown smock.
  figures.push_back(Figure{&RobeFront, &RobeBack,
      {
          "................",
          ".....KKKKKK.....",
          "....KjYYjjjK....",
          "....KjjjjjJK....",
          ".KKKKJJJJJJKKKK.",
          "KjjjjjjjjjjjjjJK",
          ".KKKsssssssSKKK.",
          "...KsesssesSK...",
          "...KSwwsswwSK...",
          "...KwwwmmwwwK...",
          "...KwwwwwwwwK...",
          "....KwwwwwwK....",
          ".....KwwwwK.....",
          "......KKKK......",
      },
      {
          "................",
          ".....KKKKKK.....",
          "....KjYYjjjK....",
          "....KjjjjjJK....",
          ".KKKKJJJJJJKKKK.",
          "KjjjjjjjjjjjjjJK",
          ".KKKwwwwwwwwKKK.",
          "...KWwwwwwwWK...",
          "...KSWwwwwWSK...",
          "...KSSWWWWSSK...",
          "....KKssssKK....",
      },
      {{'j', 43}, {'Y', 14}, {'J', 115}, {'s', 89}, {'S', 65}, {'w', 15}, {'W', 27}, {'m', 65}, {'a', 138},
       {'A', 137}, {'q', 162}, {'x', 186}, {'d', 22}, {'f', 186}}});
  return figures;
}

}  // namespace

std::vector<std::vector<Picture>> DrawSpriteSets() {
  std::vector<Figure> figures = Figures();
  // The set number encodes the two choices: 2 and 3 show the back, and odd numbers are the second
  // step. Set 3 is therefore the back view, mirrored. BuildPack turns the index into a file name,
  // so the order here decides which file holds which view.
  std::vector<std::vector<Picture>> sets(4);
  for (int set = 0; set < 4; ++set)
    for (const Figure& figure : figures) sets[size_t(set)].push_back(DrawFigure(figure, set >= 2, set % 2 == 1));
  return sets;
}

Picture DrawTriangleLogo() {
  // The maker's mark: a triangle cut through by a triangular window, in a ramp from yellow at
  // the apex to red at the base, the right-hand face a step darker; 15 x 14 on colour 0.
  static const uint8_t Ramp[14] = {14, 14, 14, 44, 44, 44, 43, 43, 42, 42, 41, 41, 40, 40};
  // Moves one place along the ramp's own colours, 14, 44, 43, 42, 41, 40, and ends at 4. A colour
  // that is not in this chain also becomes 4, so a new ramp colour needs its own case.
  auto darker = [](uint8_t c) -> uint8_t { return c == 14 ? 44 : c == 44 ? 43 : c == 43 ? 42 : c == 42 ? 41 : c == 41 ? 40 : 4; };
  // The half-width grows by one every two rows. With top 0, rows 0 and 1 are a single pixel, and
  // row 13 has half-width 6, covering x from 1 to 13.
  auto inside = [](int x, int y, int top, int bottom) {  // a triangle with its apex at (7, top)
    return y >= top && y <= bottom && std::abs(x - 7) <= (y - top) / 2;
  };
  Picture logo = BlankPicture(16, 16, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // This test also guards the indexing below: it limits y to 13, the last entry of Ramp, and
      // keeps y + 1 inside the 16 rows of the logo.
      if (!inside(x, y, 0, 13)) continue;
      // A second, smaller triangle with its apex at (7, 9): one pixel on rows 9 and 10, three on
      // row 11.
      bool window = inside(x, y, 9, 11);
      bool nearWindow = false, nearOutside = false;
      // The four direct neighbours decide the rim. Diagonal ones are left out, which keeps the rim
      // thin at the steps of the slanted sides.
      const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& step : steps) {
        nearWindow = nearWindow || inside(x + step[0], y + step[1], 9, 11);
        nearOutside = nearOutside || !inside(x + step[0], y + step[1], 0, 13);
      }
      uint8_t colour;
      // The window comes first because its pixels also have window neighbours and would otherwise
      // be painted as rim. The rim comes before the ramp, so it covers rows 0, 1 and 13
      // completely. The middle column, x = 7, counts as part of the left-hand face.
      if (window) colour = 0;
      else if (nearOutside || nearWindow) colour = 112;  // a dark red rim
      else colour = x > 7 ? darker(Ramp[y]) : Ramp[y];
      // Drawn one row down, so the 14 rows of the triangle leave one empty row above and one
      // below.
      At(logo, x, y + 1) = colour;
    }
  return logo;
}
