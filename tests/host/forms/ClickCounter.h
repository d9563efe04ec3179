// TClickCounter: counts the user's click events of the controls it is given to.
#pragma once

#include "host/forms/Events.h"

struct TClickCounter {
  int Clicks = 0;
  void Clicked(QnHost::TObject*) { ++Clicks; }
  QnHost::TNotifyEvent Event() { return QnHost::TNotifyEvent::Of<&TClickCounter::Clicked>(this); }
};
