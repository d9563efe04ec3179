/*
 * Keeps the length of a pin list within two limits, calling back into the publishing component for
 * each pin it gains or loses here. SetCount does this work, and the constructors that take limits
 * and BeforeDestruction rely on it too. SetUp has to run before SetCount, which reads the limits
 * and callbacks stored there.
 */
#include "pins/lists/QnPinListOwner.h"

#include "pins/links/QnPin.h"

using namespace QnHost;

TQnPinListOwner::TQnPinListOwner(TComponent* AOwner, TQnPinCreateFunction APinCreateFunction,
                                 TQnPinDestroyFunction APinDestroyFunction)
    : TQnPinList(AOwner, true) {
  SetUp(DefaultMinPins, DefaultMaxPins, APinCreateFunction, APinDestroyFunction);
}

TQnPinListOwner::TQnPinListOwner(TComponent* AOwner, int AMinPins, int AMaxPins,
                                 TQnPinCreateFunction APinCreateFunction,
                                 TQnPinDestroyFunction APinDestroyFunction)
    : TQnPinList(AOwner, true) {
  SetUp(AMinPins, AMaxPins, APinCreateFunction, APinDestroyFunction);
  // Runs the create callback while the list is still being constructed, so the component's own
  // pointer to the list may not be set yet; the callback should use the list passed to it.
  SetCount(FMinPins);
}

TQnPinListOwner::TQnPinListOwner(TComponent* AOwner, IQnLock* AOwnerLock,
                                 TQnPinCreateFunction APinCreateFunction,
                                 TQnPinDestroyFunction APinDestroyFunction)
    : TQnPinList(AOwner, AOwnerLock, true) {
  SetUp(DefaultMinPins, DefaultMaxPins, APinCreateFunction, APinDestroyFunction);
}

TQnPinListOwner::TQnPinListOwner(TComponent* AOwner, IQnLock* AOwnerLock, int AMinPins,
                                 int AMaxPins, TQnPinCreateFunction APinCreateFunction,
                                 TQnPinDestroyFunction APinDestroyFunction)
    : TQnPinList(AOwner, AOwnerLock, true) {
  SetUp(AMinPins, AMaxPins, APinCreateFunction, APinDestroyFunction);
  SetCount(FMinPins);
}

void TQnPinListOwner::SetUp(int AMinPins, int AMaxPins, TQnPinCreateFunction APinCreateFunction,
                            TQnPinDestroyFunction APinDestroyFunction) {
  auto Section = WriteSection();
  FMinPins = AMinPins < 0 ? 0 : AMinPins;
  FMaxPins = AMaxPins;
  FPinCreateFunction = APinCreateFunction;
  FPinDestroyFunction = APinDestroyFunction;
}

void TQnPinListOwner::BeforeDestruction() {
  {
    auto Section = WriteSection();
    // Must come before SetCount, which raises Value to FMinPins: with a minimum of 2, two pins
    // would stay behind.
    FMinPins = 0;
    SetCount(0);
  }
  TQnPinList::BeforeDestruction();
}

void TQnPinListOwner::SetCount(int Value) {
  auto Section = WriteSection();
  TQnPinList::SetCount(Value);
  if (Value < FMinPins) Value = FMinPins;
  // Tested last, so with limits 5 and 3 the list gets 3 pins. With limits 2 and 4, Value 9 becomes
  // 4 and Value 0 becomes 2.
  if (Value > FMaxPins) Value = FMaxPins;
  while (Count() > Value) {
    TQnBasicPin* Last = GetPin(Count() - 1);
    // Last is used again by Remove below, so the callback must not free the pin.
    if (FPinDestroyFunction) FPinDestroyFunction(this, Last);
    Remove(Last);
  }
  if (!FPinCreateFunction) return;
  while (Count() < Value) {
    TQnPin* Made = FPinCreateFunction(this);
    if (!Made) return; // the component made no pin: the list stays as it is
    Add(Made);
  }
}
