// What the link readers tell the load report: each stored link they made or tried, with the pins
// it names and whether the pins made it.
#pragma once

#include <string>

class TQnBasicPin;
namespace QnHost {
class TReader;
} // namespace QnHost
struct TQnStoredPinRef;

// APin read a stored link (property Property, reference Ref) to Other with the notify-after pin
// After; Linked is what the connect answered. A link to a placeholder (or with a placeholder as
// notify-after pin) is noted as waiting, a link not made as refused, with the reason the pins
// give; anything else is not kept. A null Other (an empty stored name) is ignored.
void QnNoteStoredLink(QnHost::TReader* Reader, TQnBasicPin* APin, const char* Property,
                      const TQnStoredPinRef& Ref, TQnBasicPin* Other, TQnBasicPin* After,
                      bool Linked);
