// The peers of the standard controls: a push button, a check box and a label widget.
#pragma once

#include "host/qt/internal/QtPeers.h"

#include <memory>

namespace QnHost {

// The peer of a control shown on a form's window, or null for a control that has no widget.
std::unique_ptr<TQtControlPeer> MakeControlPeer(TControl* Control, TQtPeerContainer* Form,
                                                QWidget* Window);

} // namespace QnHost
