// The Qt peer of a control: one widget kept in step with its control's state, and a user's click
// on the widget turned into the control's click.
#pragma once

#include "host/forms/Controls.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace QnHost {

class TQtControlPeer;

// What a control's peer asks of the peer of the form that shows the control.
class TQtPeerContainer {
public:
  // Frees the peer of a control that is going.
  virtual void RemoveChild(TQtControlPeer* Child) = 0;
  // Chains the widgets of the form's button controls in the order of their TabOrder.
  virtual void ApplyTabOrder() = 0;

protected:
  ~TQtPeerContainer() = default;
};

class TQtControlPeer : public TControlPeer {
public:
  // Becomes the control's peer; Form is the peer of the form showing the control (null for a
  // form's own peer).
  TQtControlPeer(TControl* Control, QWidget* Widget, TQtPeerContainer* Form);
  // Leaves the control and lets the widget go.
  virtual ~TQtControlPeer();

  TControl* Control() const { return FControl; }
  QWidget* Widget() const { return FWidget; }

  void PropertyChanged(TControlProperty Property) override;
  void ControlDestroying() override;

  // Puts the whole widget in step with the control.
  virtual void SyncAll();
  // Lets go of the control and the widget without touching the widget: the process is ending and
  // the toolkit's own clean-up may already have begun.
  virtual void Abandon();

protected:
  virtual void SyncBounds();
  virtual void SyncCaption() = 0;
  virtual void SyncChecked() {}
  virtual void SyncAppearance() {}
  // A click reaches the control only while its widget can be seen and used.
  bool AcceptsUserClick() const { return FWidget && FWidget->isVisible() && FWidget->isEnabled(); }
  // Keeps a connection from the widget to this peer, cut when the peer goes.
  void Track(QMetaObject::Connection Connection) { FConnection = Connection; }

private:
  TControl* FControl;
  QPointer<QWidget> FWidget;
  TQtPeerContainer* FForm;
  QMetaObject::Connection FConnection;
};

} // namespace QnHost
