/*
 * Draws with Qt's Fusion style but fixes four check box and button metrics, in pixels.
 */
#include "host/qt/internal/QtCompactStyle.h"

#include <QStyleFactory>

namespace QnHost {

// The proxy owns the Fusion style passed to it and deletes it.
TQtCompactStyle::TQtCompactStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

int TQtCompactStyle::pixelMetric(PixelMetric Metric, const QStyleOption* Option,
                                 const QWidget* Widget) const {
  switch (Metric) {
  case PM_IndicatorWidth:
  case PM_IndicatorHeight:
    return 13;
  case PM_CheckBoxLabelSpacing:
    return 3;
  case PM_ButtonMargin:
    return 2;
  default:
    return QProxyStyle::pixelMetric(Metric, Option, Widget);
  }
}

} // namespace QnHost
