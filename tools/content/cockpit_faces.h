// Gauge faces, cards and panel boards painted with the drawing surface and
// saved as PNG pictures beside the models that show them.
#pragma once

#include <string>
#include <vector>

/// A label on a round scale: the angle its mark stands at and its text.
struct ScaleMark {
    float angle;       ///< radians, anticlockwise from straight up
    std::string text;  ///< empty: a mark without a number
    bool major = true;
};

/// Colours of the faces, 0xRRGGBB.
inline constexpr unsigned kFaceBlack = 0x141618;
inline constexpr unsigned kBoardGrey = 0x3A3F45;

/// Where a round dial puts its caption and how wide its window is, in
/// fractions of the dial's half size (the caption's centre, x right, y down).
/// The caption goes where no needle, hub or lamp passes: by default low in the
/// gap a needle sweeping 270 degrees leaves at the bottom.
struct FaceLayout {
    float caption_x = 0, caption_y = 0.62f;
    float window = 0.89f;  ///< radius of the black face inside the bezel
};

/// A round dial: bezel, black face, the marks and the caption.
bool paint_round_face(const std::string& path, const std::vector<ScaleMark>& marks, const std::string& caption,
                      const std::vector<std::pair<float, float>>& arcs = {}, unsigned arc_colour = 0x30C040,
                      const FaceLayout& layout = {});
/// A compass card: marks every 5 degrees, N E S W and numbers every 30 degrees, turning with the heading.
bool paint_compass_card(const std::string& path, bool black);
/// A rectangular plate with a caption (levers, switches, lamps).
bool paint_plate(const std::string& path, const std::string& caption, unsigned ground, unsigned text, bool slot);
/// A read-out's plate, twice as wide as high as its dial is: the caption
/// along the bottom, clear of the digits the panel prints across the middle.
bool paint_readout_plate(const std::string& path, const std::string& caption, unsigned ground, unsigned text);
/// An attitude ball: sky above, ground below, a pitch ladder.
bool paint_horizon(const std::string& path);
/// A panel board of w by h units: grey with a darker rim and screws at the corners.
bool paint_board(const std::string& path, float w, float h);
