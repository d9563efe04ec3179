// How a form's stored appearance shows in Qt: its font (with a fallback face when the stored one
// is missing), its colours, and captions that fit their controls.
#pragma once

#include "host/forms/Graphics.h"

#include <QColor>
#include <QFont>
#include <QStyle>

class QAbstractButton;

namespace QnHost {

// Registers the Tahoma faces that Debian's fonts-wine ships, with Tahoma's metrics, when the
// system has no Tahoma of its own; forms are commonly designed with it.
void RegisterFallbackFaces();

// The Qt font of a form's font: its face, or the application's face when that one is missing;
// a height of -11 is a pixel size of 11.
QFont ToQFont(const TFont& Font);

// The colour of a colour name; black for a name the host does not know.
QColor ToQColor(const TIdent& Color);

// Condenses a button's or check box's font horizontally, just as much as its caption needs to fit
// the room that the style leaves for text (the Contents element); a caption that fits keeps the
// font it inherits.
void FitCaption(QAbstractButton* Button, QStyle::SubElement Contents);

} // namespace QnHost
