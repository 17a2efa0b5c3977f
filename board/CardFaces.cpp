/*
 * Maps a face number to its match class, names and picture, and reads a face back from a card
 * sprite. The tag holds only the class, which merges faces 30 to 33 and 34 to 37, so for those the
 * sprite's name carries the exact face.
 */
#include "board/CardFaces.hpp"

#include <cassert>
#include <charconv>

#include "engine/Node.hpp"

int matchClassOfFace(int face) {
  assert(face >= 0 && face < kFaceCount);
  if (face >= 30 && face <= 33) {
    return 30;
  }
  if (face >= 34 && face <= 37) {
    return 34;
  }
  return face;
}

std::string cardNameOfFace(int face) {
  return face >= 30 && face <= 37 ? std::to_string(face) : std::string("0");
}

std::string spokenNameOfFace(int face) {
  assert(face >= 0 && face < kFaceCount);
  // The tile set: nine circles, nine bamboos, nine characters, the winds (north drawn as face 38),
  // four flowers, four seasons and the three dragons.
  static constexpr const char* kHonours[] = {
      "East wind",     "South wind",   "West wind",   "Plum flower", "Orchid flower", "Chrysanthemum flower",
      "Bamboo flower", "Spring",       "Summer",      "Autumn",      "Winter",        "North wind",
      "Red dragon",    "Green dragon", "White dragon"};
  if (face <= 8) {
    return "Circle " + std::to_string(face + 1);
  }
  if (face <= 17) {
    return "Bamboo " + std::to_string(face - 8);
  }
  if (face <= 26) {
    return "Character " + std::to_string(face - 17);
  }
  // Index 0 is face 27, so face 38 reads entry 11, the north wind, and face 41 the last entry.
  return kHonours[face - 27];
}

std::string cardPictureOfFace(int face) {
  return "card_" + std::to_string(face) + ".png";
}

int nameNumberOfCard(const engine::Node& card) {
  const std::string& name = card.getName();
  int number = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
  (void)end;
  // Leading digits are enough, so "32a" reads as 32; a number too large for int gives 0.
  return error == std::errc() ? number : 0;
}

int faceOfCard(const engine::Node& card) {
  const int number = nameNumberOfCard(card);
  // A card named "32" with tag 30 is face 32; one named "0" with tag 5 is face 5. Face 0 also
  // comes from the tag.
  return number > 0 ? number : card.getTag();
}
