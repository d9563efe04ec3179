// What the delivery calls while tracing is on.
#pragma once

#include "pins/core/QnNotifyOperation.h"

class TQnBasicPin;

// Writes the line of one delivery from Source to Sink in the data type, through the converter of
// Receiver when Receiver is a converter's input pin, when the trace patterns match.
void QnTraceDelivery(TQnBasicPin* Source, TQnBasicPin* Receiver, TQnBasicPin* Sink,
                     const QnHost::TGUID& DataTypeID, IQnNotifyOperation* Operation);
