// TQtCompactStyle: the Fusion style with the small check boxes and tight button margins of the
// desktop that forms are designed on, so that controls keep their captions at their stored sizes.
#pragma once

#include <QProxyStyle>

namespace QnHost {

class TQtCompactStyle : public QProxyStyle {
public:
  TQtCompactStyle();
  int pixelMetric(PixelMetric Metric, const QStyleOption* Option = nullptr,
                  const QWidget* Widget = nullptr) const override;
};

} // namespace QnHost
