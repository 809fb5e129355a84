#include "korvel/tabs_ui/text/text_font_mapping.h"

#include <algorithm>
#include <cmath>

#include <QFontDatabase>

#include "platform/os/cp932.h"
#include "platform/ui/font_map.h"

namespace korvel::tabs_ui {
namespace {

constexpr int kJapaneseCharSet = 128;
constexpr double kPixelsPerPoint = 96.0 / 72.0;

}  // namespace

QFont FontFromDesc(const timeline::FontDesc& desc) {
  const std::string face = os::Cp932ToUtf8(desc.faceName);
  QFont font = ui::MakeFont(face, desc.height, desc.weight > 0 ? desc.weight : 400);
  // A face installed here under its own name draws itself.
  const QString family = QString::fromStdString(face);
  if (!face.empty() && QFontDatabase::hasFamily(family)) font.setFamilies({family});
  font.setItalic(desc.italic != 0);
  font.setUnderline(desc.underline != 0);
  font.setStrikeOut(desc.strikeOut != 0);
  return font;
}

timeline::FontDesc DescFromFont(const QFont& font, const timeline::FontDesc& base, bool japaneseOnly) {
  timeline::FontDesc desc = base;
  // The base's own name while it still names the chosen family; else the
  // name the family stands in for, which the preview's captions know too;
  // else the family's own name.
  const std::string baseFace = os::Cp932ToUtf8(base.faceName);
  if (base.faceName.empty() || ui::MapFontFace(baseFace) != font.family()) {
    const std::string known = ui::FaceForFamily(font.family());
    desc.faceName = os::Utf8ToCp932(known.empty() ? font.family().toStdString() : known);
  }
  const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * kPixelsPerPoint;
  const double limited = std::clamp(pixels, 1.0 * kPixelsPerPoint, 450.0 * kPixelsPerPoint);
  desc.height = -static_cast<int32_t>(std::lround(limited));
  desc.weight = font.weight();
  desc.italic = font.italic() ? 1 : 0;
  desc.underline = font.underline() ? 1 : 0;
  desc.strikeOut = font.strikeOut() ? 1 : 0;
  if (japaneseOnly) desc.charSet = kJapaneseCharSet;
  return desc;
}

}  // namespace korvel::tabs_ui
