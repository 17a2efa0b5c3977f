#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The match classes of the free cards in visiting order, split stably in two: first the first card of
// each class, then every card whose class already occurred on an earlier free card (the repeats). A
// class with a repeat has two free cards, so the board offers a move exactly when there are repeats.
struct FreeClassList {
  std::vector<int> classes;      // first occurrences, then repeats, each part in visiting order
  std::size_t repeatsBegin = 0;  // index of the first repeat

  std::span<const int> firstOccurrences() const { return {classes.data(), repeatsBegin}; }
  std::span<const int> repeats() const {
    return {classes.data() + repeatsBegin, classes.size() - repeatsBegin};
  }
};

// Splits `classes` (match classes 0..41, in visiting order) into first occurrences and repeats.
FreeClassList splitFreeClasses(const std::vector<int>& classes);
