// TFont and the names a form stores for colours, character sets and font styles.
#pragma once

#include "host/classes/Persistent.h"
#include "host/classes/Properties.h"
#include "host/forms/Events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QnHost {

// The 0xRRGGBB value of a colour name such as clBtnFace or clRed, or nothing for an unknown name.
std::optional<uint32_t> ColorToRGB(std::string_view Name);

// The font of a form: stored as the nested properties Font.Charset, Font.Color, Font.Height,
// Font.Name and Font.Style. Height is in pixels; a negative height is the height of the
// characters themselves (-11 is 11 pixels), a positive one includes the line's inner leading.
class TFont : public TPersistent {
  QN_CLASS(TFont)
public:
  // Copies every property of another font; anything else raises EConvertError.
  void Assign(TPersistent* Source) override;

  // Each setter raises EConvertError for a name the host does not know.
  const TIdent& Charset() const { return FCharset; }
  void SetCharset(const TIdent& Value);
  const TIdent& Color() const { return FColor; }
  void SetColor(const TIdent& Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  // Members of fsBold, fsItalic, fsUnderline and fsStrikeOut.
  const TSetValue& Style() const { return FStyle; }
  void SetStyle(const TSetValue& Value);
  // Whether Member (fsBold, ...) is in Style.
  bool HasStyle(std::string_view Member) const;

  // Called after every change of a property.
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

private:
  void Changed();

  TIdent FCharset{"DEFAULT_CHARSET"};
  TIdent FColor{"clWindowText"};
  int FHeight = -11;
  std::string FName = "Tahoma";
  TSetValue FStyle;
  TNotifyEvent FOnChange;
};

// The published properties of TFont, stored as Font.Name and so on.
inline const TPropInfo TFontProps[] = {
    Property<&TFont::Charset, &TFont::SetCharset>("Charset"),
    Property<&TFont::Color, &TFont::SetColor>("Color"),
    Property<&TFont::Height, &TFont::SetHeight>("Height"),
    Property<&TFont::Name, &TFont::SetName>("Name"),
    Property<&TFont::Style, &TFont::SetStyle>("Style"),
};
QN_DEFINE_CLASS_PROPS(TFont, TPersistent, TFontProps);

// Raises EConvertError unless Name is a colour name that ColorToRGB knows.
void CheckColorName(const TIdent& Name);

} // namespace QnHost
