#pragma once
// The side panel's number fields: a text is checked on every change and when
// the field loses the focus; an empty or non-numeric text gives back the last
// valid one, a number outside the bounds becomes the nearest bound. Full-width
// characters typed with an input method are taken as their half-width forms.
// Texts are UTF-8.
#include <string>

namespace korvel::tabs {

struct CheckedNumber {
  std::string text;   // what the field shows afterwards (also the new last valid text)
  int value = 0;
  bool restored = false;  // the last valid text came back (the caret moves back one place)
};

// A signed decimal integer (an optional sign, then digits only) in min..max;
// when max is below min, min is the only value taken.
CheckedNumber CheckNumberText(const std::string& text, const std::string& lastValid, int minimum, int maximum);

// Full-width ASCII forms (U+FF01..U+FF5E) and the ideographic space become
// their half-width forms; everything else stays.
std::string ToHalfWidth(const std::string& utf8);

}  // namespace korvel::tabs
