/*
 * Defines the colour, character set and style names a form may use, and the font built on them.
 * Font setters that take such names check them before storing anything, so a rejected name leaves
 * the font as it was. Changes end in Changed, which calls the OnChange handler; a form uses that
 * to tell its peer that its appearance changed.
 */
#include "host/forms/Graphics.h"

#include "host/system/Exceptions.h"

#include <algorithm>
#include <array>
#include <utility>

namespace QnHost {

namespace {
struct TNamedColor {
  std::string_view Name;
  uint32_t RGB;
};

// The basic colours, then the system colours as a desktop of today draws them.
constexpr std::array<TNamedColor, 28> Colors{{
    {"clBlack", 0x000000},         {"clMaroon", 0x800000},       {"clGreen", 0x008000},
    {"clOlive", 0x808000},         {"clNavy", 0x000080},         {"clPurple", 0x800080},
    {"clTeal", 0x008080},          {"clGray", 0x808080},         {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000},           {"clLime", 0x00FF00},         {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF},          {"clFuchsia", 0xFF00FF},      {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF},         {"clBtnFace", 0xF0F0F0},      {"clBtnText", 0x000000},
    {"clBtnShadow", 0xA0A0A0},     {"clBtnHighlight", 0xFFFFFF}, {"clWindow", 0xFFFFFF},
    {"clWindowText", 0x000000},    {"clWindowFrame", 0x646464},  {"clHighlight", 0x0078D7},
    {"clHighlightText", 0xFFFFFF}, {"clGrayText", 0x6D6D6D},     {"clInfoBk", 0xFFFFE1},
    {"clInfoText", 0x000000},
}};

constexpr std::array<std::string_view, 19> Charsets{
    "ANSI_CHARSET",        "DEFAULT_CHARSET",    "SYMBOL_CHARSET",  "MAC_CHARSET",
    "SHIFTJIS_CHARSET",    "HANGEUL_CHARSET",    "JOHAB_CHARSET",   "GB2312_CHARSET",
    "CHINESEBIG5_CHARSET", "GREEK_CHARSET",      "TURKISH_CHARSET", "VIETNAMESE_CHARSET",
    "HEBREW_CHARSET",      "ARABIC_CHARSET",     "BALTIC_CHARSET",  "RUSSIAN_CHARSET",
    "THAI_CHARSET",        "EASTEUROPE_CHARSET", "OEM_CHARSET",
};

constexpr std::array<std::string_view, 4> FontStyles{"fsBold", "fsItalic", "fsUnderline",
                                                     "fsStrikeOut"};

// Serves both the fixed name tables and a font's own style items; the match is exact, including
// case.
template <class TNames> bool Contains(const TNames& Names, std::string_view Name) {
  return std::find(Names.begin(), Names.end(), Name) != Names.end();
}
} // namespace

// A linear search with exact comparison: "clRed" gives 0xFF0000, while "clred" gives nothing.
// Black is a found value of 0, so callers must test the optional itself, not the number in it.
std::optional<uint32_t> ColorToRGB(std::string_view Name) {
  for (const TNamedColor& Color : Colors)
    if (Color.Name == Name) return Color.RGB;
  return std::nullopt;
}

void CheckColorName(const TIdent& Name) {
  if (!ColorToRGB(Name.Name)) throw EConvertError("'" + Name.Name + "' is not a valid colour");
}

void TFont::Assign(TPersistent* Source) {
  TFont* Other = ObjectAs<TFont>(Source);
  if (!Other) {
    TPersistent::Assign(Source);
    return;
  }
  // Fields are copied directly rather than through the setters, so the handler runs once for the
  // whole font, even when nothing differs. FOnChange is not copied: the target keeps reporting to
  // its own listener.
  FCharset = Other->FCharset;
  FColor = Other->FColor;
  FHeight = Other->FHeight;
  FName = Other->FName;
  FStyle = Other->FStyle;
  Changed();
}

void TFont::SetCharset(const TIdent& Value) {
  if (!Contains(Charsets, Value.Name))
    throw EConvertError("'" + Value.Name + "' is not a valid character set");
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetColor(const TIdent& Value) {
  CheckColorName(Value);
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

// Any name is accepted here, since there is no table of faces to check against.
void TFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetStyle(const TSetValue& Value) {
  // All members are checked before the set is stored: fsBold with an unknown name raises and keeps
  // the old style. An empty set passes and clears the styles.
  for (const std::string& Member : Value.Items)
    if (!Contains(FontStyles, Member))
      throw EConvertError("'" + Member + "' is not a valid font style");
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

bool TFont::HasStyle(std::string_view Member) const {
  return Contains(FStyle.Items, Member);
}

void TFont::Changed() {
  if (FOnChange) FOnChange(this);
}

} // namespace QnHost
