// The Qt peer of a shown form: the form's window, holding the peers of the form's controls.
#pragma once

#include "host/qt/internal/QtPeers.h"

#include <functional>
#include <memory>
#include <vector>

namespace QnHost {

class TForm;

class TQtFormPeer : public TQtControlPeer, public TQtPeerContainer {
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

  void RemoveChild(TQtControlPeer* Child) override;
  void ApplyTabOrder() override;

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

} // namespace QnHost
