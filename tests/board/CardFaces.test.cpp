/*
 * Checks the lookups that turn a face number into a match class, node name, picture file and
 * spoken name, and the split of a list of classes into first occurrences and repeats. Neither part
 * builds a board: a bare node carrying a tag and a name is enough to read a face back. The tables
 * fix which faces share a class, and the split tests work on plain class numbers.
 */
#include "board/CardFaces.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/FreeClassList.hpp"
#include "engine/Node.hpp"

namespace {

struct FaceCase {
  int face;
  int matchClass;
  // "0" when the tag alone tells the face; otherwise the face number as text.
  const char* name;
};

class CardFacesTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(CardFacesTest, ClassNamePictureAndReadBack) {
  const FaceCase& c = GetParam();
  EXPECT_EQ(matchClassOfFace(c.face), c.matchClass) << "face " << c.face;
  EXPECT_EQ(cardNameOfFace(c.face), c.name) << "face " << c.face;
  EXPECT_EQ(cardPictureOfFace(c.face), "card_" + std::to_string(c.face) + ".png");
  // The node needs both values, since faces of one class share a tag. Face 31 is tagged 30 and
  // named "31", so the name decides; face 7 is named "0", so the tag 7 is the answer.
  engine::Node card;
  card.setTag(matchClassOfFace(c.face));
  card.setName(cardNameOfFace(c.face));
  EXPECT_EQ(faceOfCard(card), c.face) << "the face is read back from the name, else the tag";
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CardFacesTest,
                         ::testing::Values(FaceCase{0, 0, "0"}, FaceCase{7, 7, "0"}, FaceCase{29, 29, "0"},
                                           FaceCase{30, 30, "30"}, FaceCase{31, 30, "31"},
                                           FaceCase{33, 30, "33"}, FaceCase{34, 34, "34"},
                                           FaceCase{37, 34, "37"}, FaceCase{38, 38, "0"},
                                           FaceCase{41, 41, "0"}));

TEST(CardFaces, SpokenNamesFollowTheTileSet) {
  const struct {
    int face;
    const char* spoken;
  } cases[] = {{0, "Circle 1"},     {8, "Circle 9"},     {9, "Bamboo 1"},       {17, "Bamboo 9"},
               {18, "Character 1"}, {26, "Character 9"}, {27, "East wind"},     {29, "West wind"},
               {38, "North wind"},  {30, "Plum flower"}, {33, "Bamboo flower"}, {34, "Spring"},
               {37, "Winter"},      {39, "Red dragon"},  {40, "Green dragon"},  {41, "White dragon"}};
  for (const auto& c : cases) {
    EXPECT_EQ(spokenNameOfFace(c.face), c.spoken) << "face " << c.face;
  }
  // Two faces that look different never sound the same.
  std::set<std::string> names;
  // insert yields false for a name already in the set, so the failure reports the second face of a
  // clash.
  for (int face = 0; face < kFaceCount; ++face) {
    EXPECT_TRUE(names.insert(spokenNameOfFace(face)).second) << "face " << face << " shares its name";
  }
}

TEST(CardFaces, MatchesFollowTheClasses) {
  EXPECT_EQ(matchClassOfFace(30), matchClassOfFace(33));
  EXPECT_EQ(matchClassOfFace(31), matchClassOfFace(32));
  EXPECT_NE(matchClassOfFace(30), matchClassOfFace(34));
  EXPECT_NE(matchClassOfFace(12), matchClassOfFace(13));
  for (int face = 0; face < kFaceCount; ++face) {
    if (face != 29) {
      EXPECT_NE(matchClassOfFace(face), matchClassOfFace(29)) << "face 29 matches only itself";
    }
  }
}

// Each later occurrence goes to the repeats, in visiting order: 3 1 3 2 1 3 gives firsts 3 1 2 and
// repeats 3 1 3. The two lists together are as long as the visited one.
struct SplitCase {
  std::vector<int> visited;
  std::vector<int> firsts;
  std::vector<int> repeats;
};

class FreeClassListTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(FreeClassListTest, SplitsStablyIntoFirstsAndRepeats) {
  const SplitCase& c = GetParam();
  const FreeClassList list = splitFreeClasses(c.visited);
  // Copied into vectors so that order and length are compared along with the values.
  EXPECT_EQ(std::vector<int>(list.firstOccurrences().begin(), list.firstOccurrences().end()), c.firsts);
  EXPECT_EQ(std::vector<int>(list.repeats().begin(), list.repeats().end()), c.repeats);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeClassListTest,
                         ::testing::Values(SplitCase{{}, {}, {}}, SplitCase{{5, 9, 5, 9}, {5, 9}, {5, 9}},
                                           SplitCase{{9, 5, 5, 9}, {9, 5}, {5, 9}},
                                           SplitCase{{7, 7, 7}, {7}, {7, 7}},
                                           SplitCase{{30, 30, 30, 30}, {30}, {30, 30, 30}},
                                           SplitCase{{1, 2, 3}, {1, 2, 3}, {}},
                                           SplitCase{{3, 1, 3, 2, 1, 3}, {3, 1, 2}, {3, 1, 3}}));

}  // namespace
