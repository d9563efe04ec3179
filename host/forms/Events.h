// TNotifyEvent: the event of the host's controls and fonts that only names its sender.
#pragma once

#include "host/system/Method.h"

namespace QnHost {

class TObject;

using TNotifyEvent = TMethod<void(TObject* Sender)>;

} // namespace QnHost
