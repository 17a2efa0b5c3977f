#pragma once

#include <string>

namespace engine {
class Node;
}

// A card shows one of 42 faces (0..41). Two cards match when their match classes are equal: faces 30 to
// 33 share class 30, faces 34 to 37 share class 34, every other face is its own class.
inline constexpr int kFaceCount = 42;

// The match class of a face; it is what a card sprite's tag holds.
int matchClassOfFace(int face);

// What a card sprite's name holds: the face as decimal text for faces 30 to 37 (whose class differs from
// the face), "0" for every other face.
std::string cardNameOfFace(int face);

// The face in plain English, as a player would say it: "Circle 3", "Bamboo 5", "Character 9",
// "East wind", "Red dragon", "Plum flower", "Spring".
std::string spokenNameOfFace(int face);

// The picture of a face: "card_<face>.png".
std::string cardPictureOfFace(int face);

// A card's face read back from its sprite: the name read as a number when that is above 0, else the tag.
int faceOfCard(const engine::Node& card);

// The number a card's name reads as (0 for "0" and for text that is not a number).
int nameNumberOfCard(const engine::Node& card);
