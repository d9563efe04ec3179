// TClickCounter: counts the user's click events of the controls it is given to.
#pragma once

#include "host/forms/Events.h"

struct TClickCounter {
  int Clicks = 0;
  void Clicked(TObject*) { ++Clicks; }
  TNotifyEvent Event() { return TNotifyEvent::Of<&TClickCounter::Clicked>(this); }
};
