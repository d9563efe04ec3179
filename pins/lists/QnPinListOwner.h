// TQnPinListOwner: a pin list that makes and destroys its own pins through two callbacks of the
// component that publishes it; writing Count grows or shrinks it within a lower and an upper
// limit.
#pragma once

#include "pins/lists/QnPinList.h"

#include "host/system/Method.h"

// Makes one new pin for the list.
using TQnPinCreateFunction = QnHost::TMethod<TQnPin*(TQnPinList* APinListOwner)>;
// Told about one pin before the list destroys it; the pin is still in the list and counted.
using TQnPinDestroyFunction = QnHost::TMethod<void(TQnPinList* APinListOwner, TQnBasicPin* APin)>;

class TQnPinListOwner : public TQnPinList {
  QN_CLASS(TQnPinListOwner)
public:
  // The limits of an owner made without its own.
  static constexpr int DefaultMinPins = 0;
  static constexpr int DefaultMaxPins = 100;

  // No pins at start, limits 0 to 100.
  TQnPinListOwner(QnHost::TComponent* AOwner, TQnPinCreateFunction APinCreateFunction,
                  TQnPinDestroyFunction APinDestroyFunction);
  // Limits AMinPins (0 when negative) to AMaxPins; starts with AMinPins pins.
  TQnPinListOwner(QnHost::TComponent* AOwner, int AMinPins, int AMaxPins,
                  TQnPinCreateFunction APinCreateFunction,
                  TQnPinDestroyFunction APinDestroyFunction);
  // The same two, with the sections naming the owner's lock as their secondary lock.
  TQnPinListOwner(QnHost::TComponent* AOwner, IQnLock* AOwnerLock,
                  TQnPinCreateFunction APinCreateFunction,
                  TQnPinDestroyFunction APinDestroyFunction);
  TQnPinListOwner(QnHost::TComponent* AOwner, IQnLock* AOwnerLock, int AMinPins, int AMaxPins,
                  TQnPinCreateFunction APinCreateFunction,
                  TQnPinDestroyFunction APinDestroyFunction);

  // Destroys every pin through the destroy callback, last position first.
  void BeforeDestruction() override;

  // Brings the number of pins to Value, kept within the limits (the upper limit wins when they
  // cross): removes from the end, each pin after the destroy callback has seen it, or appends
  // pins from the create callback. Without a create callback, or when it returns null, the list
  // does not grow further.
  void SetCount(int Value) override;
  // The pins are always stored, so that their number is restored before their links.
  bool HasPinsToStore() override { return true; }
  // As for any pin list; positions past the pins get new pins from the create callback, within
  // the upper limit.
  void ReadPins(QnHost::TReader* Reader) override;

private:
  void SetUp(int AMinPins, int AMaxPins, TQnPinCreateFunction APinCreateFunction,
             TQnPinDestroyFunction APinDestroyFunction);

  // All four guarded by Lock().
  TQnPinCreateFunction FPinCreateFunction;
  TQnPinDestroyFunction FPinDestroyFunction;
  int FMinPins = DefaultMinPins;
  int FMaxPins = DefaultMaxPins;
};
QN_DEFINE_CLASS(TQnPinListOwner, TQnPinList);
