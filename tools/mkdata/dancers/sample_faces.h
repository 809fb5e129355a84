#pragma once
// The twenty built-in faces as the catalogue lists them (face n is fc_n):
// their display names and the eye, eyebrow and mouth expressions they hold.
namespace mkdata {

// The named faces' eye, eyebrow and mouth expressions (eyes: open, closed,
// smiling, wide; brows: neutral, raised, angry, worried; mouth: smile, "a",
// "i", "o"); face 0 is the neutral face.
struct FaceExpressions {
  const char* name;
  int eye, eyebrow, mouth;
};
inline constexpr FaceExpressions kNamedFaces[] = {
    {"ふつう", 0, 0, 0},     {"笑顔", 2, 1, 1},       {"驚き", 3, 1, 3},       {"怒り", 0, 2, 2},
    {"悲しみ", 0, 3, 0},     {"目閉じ", 1, 0, 0},     {"ウインク", 1, 1, 1},   {"照れ", 2, 3, 0},
    {"不敵", 0, 2, 0},       {"がまん", 1, 2, 0},     {"ガッツ", 2, 2, 1},     {"叫び", 3, 2, 1},
    {"困り顔", 0, 3, 2},     {"しょんぼり", 1, 3, 2}, {"苦笑い", 2, 3, 3},     {"びっくり", 3, 3, 3},
    {"ほほえみ", 0, 0, 1},   {"おだやか", 1, 0, 1},   {"にっこり", 2, 0, 1},   {"ぽかん", 3, 0, 3},
};

}  // namespace mkdata
