// The Qt side of the delivery benchmark: a sender with one integer signal and a receiver whose
// slot stores the value.
#pragma once

#include <QObject>

class TQtIntSender : public QObject {
  Q_OBJECT
Q_SIGNALS:
  void ValueChanged(int AValue);
};

class TQtIntReceiver : public QObject {
  Q_OBJECT
public Q_SLOTS:
  void SetValue(int AValue) { Value = AValue; }

public:
  int Value = 0;
};
