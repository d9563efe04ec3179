// The Qt peers of a shown form: the form's window and one widget per control, each kept in step
// with its control's state, and a user's click on a widget turned into the control's click.
#pragma once

#include "host/forms/Controls.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TForm;
class TQtFormPeer;

class TQtControlPeer : public TControlPeer {
public:
  // Becomes the control's peer; Form is the peer of the form showing the control (null for a
  // form's own peer).
  TQtControlPeer(TControl* Control, QWidget* Widget, TQtFormPeer* Form);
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
  TQtFormPeer* FForm;
  QMetaObject::Connection FConnection;
};

class TQtFormPeer : public TQtControlPeer {
public:
  using TRelease = std::function<void(TQtFormPeer* Peer)>;
  // Makes the form's window and the widgets of its controls; Release is called when the form
  // goes and must free this peer.
  TQtFormPeer(TForm* Form, TRelease Release);
  ~TQtFormPeer() override;

  void PropertyChanged(TControlProperty Property) override;
  void ControlDestroying() override;
  void SyncAll() override;
  void Abandon() override;

  // Frees the peer of a control that is going.
  void RemoveChild(TQtControlPeer* Child);
  // Chains the widgets of the form's button controls in the order of their TabOrder.
  void ApplyTabOrder();

protected:
  void SyncBounds() override;
  void SyncCaption() override;
  void SyncAppearance() override;

private:
  TForm* Form() const;
  // Makes peers for the form's controls that have none yet.
  void AddMissingChildren();

  TRelease FRelease;
  std::vector<std::unique_ptr<TQtControlPeer>> FChildren;
};
