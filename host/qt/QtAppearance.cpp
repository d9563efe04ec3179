#include "host/qt/internal/QtAppearance.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QStyleOptionButton>

#include <algorithm>

namespace QnHost {

namespace {
const char* const FallbackFaceFamily = "Tahoma";
const char* const FallbackFaceFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                         "/usr/share/wine/fonts/tahomabd.ttf"};

// Captions keep one pixel clear of the room's edges; fonts are condensed to no less than this.
constexpr int CaptionPadding = 1;
constexpr int MinimumStretch = 70;

QString ResolveFamily(const std::string& Name) {
  QString Family = QString::fromStdString(Name);
  return QFontDatabase::hasFamily(Family) ? Family : QApplication::font().family();
}

// The pixel size of a font height: a negative height is the characters' own, a positive one the
// whole line's, which is scaled down by the face's line height. 0 keeps the default size.
int PixelSize(int Height, const QString& Family) {
  if (Height <= 0) return -Height;
  QFont Probe(Family);
  Probe.setPixelSize(Height);
  int Line = QFontMetrics(Probe).height();
  return std::max(1, Line > 0 ? Height * Height / Line : Height);
}

int CaptionWidth(const QFont& Font, const QString& Caption) {
  return QFontMetrics(Font).size(Qt::TextShowMnemonic, Caption).width();
}
} // namespace

void RegisterFallbackFaces() {
  if (QFontDatabase::hasFamily(FallbackFaceFamily)) return;
  for (const char* File : FallbackFaceFiles)
    if (QFile::exists(File)) QFontDatabase::addApplicationFont(File);
}

QFont ToQFont(const TFont& Font) {
  QFont Result(ResolveFamily(Font.Name()));
  if (int Pixels = PixelSize(Font.Height(), Result.family())) Result.setPixelSize(Pixels);
  Result.setBold(Font.HasStyle("fsBold"));
  Result.setItalic(Font.HasStyle("fsItalic"));
  Result.setUnderline(Font.HasStyle("fsUnderline"));
  Result.setStrikeOut(Font.HasStyle("fsStrikeOut"));
  return Result;
}

QColor ToQColor(const TIdent& Color) {
  return QColor::fromRgb(ColorToRGB(Color.Name).value_or(0));
}

void FitCaption(QAbstractButton* Button, QStyle::SubElement Contents) {
  Button->setFont(QFont()); // back to the inherited font, then condense only if needed
  QStyleOptionButton Option;
  Option.initFrom(Button);
  Option.text = Button->text();
  int Room =
      Button->style()->subElementRect(Contents, &Option, Button).width() - 2 * CaptionPadding;
  int Natural = CaptionWidth(Button->font(), Button->text());
  if (Natural <= Room || Natural == 0) return;
  QFont Condensed;
  for (int Stretch = std::clamp(100 * Room / Natural, MinimumStretch, 99);; --Stretch) {
    Condensed.setStretch(Stretch);
    bool Fits = CaptionWidth(Condensed.resolve(Button->font()), Button->text()) <= Room;
    if (Fits || Stretch == MinimumStretch) break;
  }
  Button->setFont(Condensed);
}

} // namespace QnHost
