// TNotifyEvent: the event of the host's controls and fonts that only names its sender.
#pragma once

#include "host/system/Method.h"

namespace QnHost {

class TObject;

// An event that only says that something happened to Sender (a click).
using TNotifyEvent = TMethod<void(TObject* Sender)>;

} // namespace QnHost
