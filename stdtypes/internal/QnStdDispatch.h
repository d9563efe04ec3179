// How a typed sender hands an operation to the stream of the pin it delivers to.
#pragma once

#include "pins/core/QnNotifyOperation.h"

// A newly linked pin receives the sender's current value, made by MakeCurrent, in place of the
// operation that announced the link; every other operation passes unchanged.
template <class TStream, class TMakeCurrent>
TQnNotifyResult DispatchCurrent(TStream* Stream, PDataTypeID DataTypeID,
                                IQnNotifyOperation* Operation, TQnNotifyState State,
                                TMakeCurrent MakeCurrent) {
  if (State & nsNewLink) return Stream->DispatchData(DataTypeID, MakeCurrent().Get(), State);
  return Stream->DispatchData(DataTypeID, Operation, State);
}
