/*
 * Runs a form's window and owns the peers of its controls. The constructor makes the child peers
 * first and then syncs the window, whose font and palette update makes each child refit itself.
 * Closing the window only asks the form to close; when the form goes, the release callback frees
 * this peer and its children with it.
 */
#include "host/qt/internal/QtFormPeer.h"

#include "host/forms/Forms.h"
#include "host/forms/StdControls.h"
#include "host/qt/internal/QtAppearance.h"
#include "host/qt/internal/QtControlPeers.h"

#include <QCloseEvent>

#include <algorithm>

namespace QnHost {

namespace {
// A form's window: closing it closes the form, which decides what happens to the window.
class TQtFormWindow : public QWidget {
public:
  TForm* Form = nullptr;

protected:
  void closeEvent(QCloseEvent* Event) override {
    if (!Form) {
      QWidget::closeEvent(Event);
      return;
    }
    // Without this Qt would hide the window itself once the handler returns, whatever the form
    // decided.
    Event->ignore();
    Form->Close();
  }
};
} // namespace

TQtFormPeer::TQtFormPeer(TForm* Form, TRelease Release)
    : TQtControlPeer(Form, new TQtFormWindow, nullptr), FRelease(std::move(Release)) {
  static_cast<TQtFormWindow*>(Widget())->Form = Form;
  AddMissingChildren();
  SyncAll();
}

TQtFormPeer::~TQtFormPeer() {
  FChildren.clear();
  // The window outlives the peer until its deferred deletion; with Form null a late close event
  // takes the plain QWidget path.
  if (auto* Window = static_cast<TQtFormWindow*>(Widget())) Window->Form = nullptr;
}

TForm* TQtFormPeer::Form() const {
  return static_cast<TForm*>(Control());
}

void TQtFormPeer::PropertyChanged(TControlProperty Property) {
  if (Property == cpControls)
    AddMissingChildren();
  else
    TQtControlPeer::PropertyChanged(Property);
}

void TQtFormPeer::ControlDestroying() {
  // Frees this peer, so nothing may follow the call.
  FRelease(this);
}

void TQtFormPeer::SyncAll() {
  SyncAppearance();
  TQtControlPeer::SyncAll();
}

void TQtFormPeer::Abandon() {
  for (auto& Child : FChildren)
    Child->Abandon();
  FChildren.clear();
  TQtControlPeer::Abandon();
}

void TQtFormPeer::RemoveChild(TQtControlPeer* Child) {
  std::erase_if(FChildren, [Child](const auto& Peer) { return Peer.get() == Child; });
}

void TQtFormPeer::ApplyTabOrder() {
  std::vector<TQtControlPeer*> Stops;
  for (auto& Child : FChildren)
    if (ObjectAs<TButtonControl>(Child->Control())) Stops.push_back(Child.get());
  // Stable, so equal TabOrder values keep the order in which the peers were made. Buttons A, B, C
  // with TabOrder 2, 0, 1 sort to B, C, A, and the loop links B to C, then C to A.
  std::stable_sort(Stops.begin(), Stops.end(), [](TQtControlPeer* A, TQtControlPeer* B) {
    return static_cast<TButtonControl*>(A->Control())->TabOrder() <
           static_cast<TButtonControl*>(B->Control())->TabOrder();
  });
  for (std::size_t I = 1; I < Stops.size(); ++I)
    QWidget::setTabOrder(Stops[I - 1]->Widget(), Stops[I]->Widget());
}

void TQtFormPeer::SyncBounds() {
  // move places the window's outer frame, while resize sets the area inside it, hence the client
  // size.
  Widget()->move(Form()->Left(), Form()->Top());
  Widget()->resize(Form()->ClientWidth(), Form()->ClientHeight());
}

void TQtFormPeer::SyncCaption() {
  Widget()->setWindowTitle(QString::fromStdString(Form()->Caption()));
}

void TQtFormPeer::SyncAppearance() {
  Widget()->setFont(ToQFont(*Form()->Font()));
  QPalette Palette;
  Palette.setColor(QPalette::Window, ToQColor(Form()->Color()));
  QColor Text = ToQColor(Form()->Font()->Color());
  // Disabled controls keep the style's greyed text.
  for (QPalette::ColorGroup Group : {QPalette::Active, QPalette::Inactive})
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
      Palette.setColor(Group, Role, Text);
  Widget()->setPalette(Palette);
  for (auto& Child : FChildren)
    Child->PropertyChanged(cpAppearance);
}

void TQtFormPeer::AddMissingChildren() {
  // A new peer registers itself with its control, so a repeated call does not make a second one.
  for (TControl* Control : Form()->Controls())
    if (!Control->Peer())
      if (auto Peer = MakeControlPeer(Control, this, Widget()))
        FChildren.push_back(std::move(Peer));
  ApplyTabOrder();
}

} // namespace QnHost
