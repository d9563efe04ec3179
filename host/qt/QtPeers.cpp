/*
 * Links one control to one widget: the constructor registers the peer with its control, and
 * PropertyChanged brings the widget in step with the named property. ControlDestroying and Abandon
 * null the pointers that the destructor must then leave alone.
 */
#include "host/qt/internal/QtPeers.h"

#include "host/qt/internal/QtAppearance.h"

namespace QnHost {

TQtControlPeer::TQtControlPeer(TControl* Control, QWidget* Widget, TQtPeerContainer* Form)
    : FControl(Control), FWidget(Widget), FForm(Form) {
  FControl->SetPeer(this);
}

TQtControlPeer::~TQtControlPeer() {
  if (FControl) FControl->SetPeer(nullptr);
  QObject::disconnect(FConnection);
  // Later, not now: the peer may go while its widget is still delivering the click that freed
  // the control.
  if (FWidget) {
    FWidget->hide();
    FWidget->deleteLater();
  }
}

void TQtControlPeer::PropertyChanged(TControlProperty Property) {
  switch (Property) {
  case cpBounds:
    SyncBounds();
    break;
  case cpCaption:
    SyncCaption();
    break;
  case cpEnabled:
    FWidget->setEnabled(FControl->Enabled());
    break;
  case cpVisible:
    FWidget->setVisible(FControl->Visible());
    break;
  case cpTabOrder:
    if (FForm) FForm->ApplyTabOrder();
    break;
  case cpChecked:
    SyncChecked();
    break;
  case cpAppearance:
    SyncAppearance();
    break;
  case cpControls:
    break;
  }
}

void TQtControlPeer::ControlDestroying() {
  // Cleared first, so that the destructor, which RemoveChild sets off, does not call SetPeer on a
  // control being destroyed. The peer is gone once RemoveChild returns.
  FControl = nullptr;
  FForm->RemoveChild(this);
}

void TQtControlPeer::SyncAll() {
  SyncCaption();
  SyncBounds();
  SyncChecked();
  FWidget->setEnabled(FControl->Enabled());
  // Shown last, once text, bounds and state are in place.
  FWidget->setVisible(FControl->Visible());
}

void TQtControlPeer::Abandon() {
  if (FControl) FControl->SetPeer(nullptr);
  FControl = nullptr;
  // With no widget left the destructor skips hide and deleteLater.
  FWidget = nullptr;
  FConnection = {};
}

void TQtControlPeer::SyncBounds() {
  FWidget->setGeometry(FControl->Left(), FControl->Top(), FControl->Width(), FControl->Height());
}

} // namespace QnHost
