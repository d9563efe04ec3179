/*
 * Maps buttons, check boxes and labels to Qt widgets. MakeControlPeer picks the peer class; the
 * peer's constructor creates the widget as a child of the form's window, and its SyncAll copies
 * the control's state over. From then on property changes arrive through the Sync methods, while a
 * user's click travels the other way, from the widget's clicked signal to the control.
 */
#include "host/qt/internal/QtControlPeers.h"

#include "host/forms/StdControls.h"
#include "host/qt/internal/QtAppearance.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace QnHost {

namespace {
QString Text(const TControl* Control) {
  return QString::fromStdString(Control->Caption());
}

// A button or check box: its caption is refitted whenever caption, size or font change.
template <class TWidget, QStyle::SubElement Contents>
class TQtButtonControlPeer : public TQtControlPeer {
public:
  TQtButtonControlPeer(TButtonControl* AControl, TQtPeerContainer* Form, QWidget* Window)
      : TQtControlPeer(AControl, new TWidget(Window), Form) {}

protected:
  TWidget* Button() const { return static_cast<TWidget*>(Widget()); }
  void SyncBounds() override {
    // The geometry goes first, because the caption is fitted to the room the button has at its new
    // size.
    TQtControlPeer::SyncBounds();
    FitCaption(Button(), Contents);
  }
  void SyncCaption() override {
    Button()->setText(Text(Control()));
    FitCaption(Button(), Contents);
  }
  void SyncAppearance() override { FitCaption(Button(), Contents); }
};

class TQtButtonPeer : public TQtButtonControlPeer<QPushButton, QStyle::SE_PushButtonContents> {
public:
  TQtButtonPeer(TButton* AControl, TQtPeerContainer* Form, QWidget* Window)
      : TQtButtonControlPeer(AControl, Form, Window) {
    Button()->setAutoDefault(false);
    Track(QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
      if (AcceptsUserClick()) Control()->Click();
    }));
    SyncAll();
  }
};

class TQtCheckBoxPeer : public TQtButtonControlPeer<QCheckBox, QStyle::SE_CheckBoxContents> {
public:
  TQtCheckBoxPeer(TCheckBox* AControl, TQtPeerContainer* Form, QWidget* Window)
      : TQtButtonControlPeer(AControl, Form, Window) {
    // The box has already flipped itself; the model decides, and its change puts the box in step.
    // Nothing here may touch the peer after Toggle: the click may free the form.
    Track(QObject::connect(Button(), &QCheckBox::clicked, Button(), [this] {
      if (AcceptsUserClick())
        CheckBox()->Toggle();
      else
        SyncChecked();
    }));
    // Must run in this constructor: during a base class's constructor the virtual call would miss
    // this class's SyncChecked.
    SyncAll();
  }

protected:
  // setChecked emits toggled but not clicked, so putting the box in step cannot run the click
  // handler again.
  void SyncChecked() override { Button()->setChecked(CheckBox()->Checked()); }

private:
  TCheckBox* CheckBox() const { return static_cast<TCheckBox*>(Control()); }
};

class TQtLabelPeer : public TQtControlPeer {
public:
  TQtLabelPeer(TLabel* AControl, TQtPeerContainer* Form, QWidget* Window)
      : TQtControlPeer(AControl, new QLabel(Window), Form) {
    Label()->setTextFormat(Qt::PlainText);
    Label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SyncAll();
  }

protected:
  // A label that sizes itself to its caption is drawn no smaller than the caption needs.
  void SyncBounds() override {
    const TControl* C = Control();
    // With AutoSize each dimension takes the larger value: a stored 40 by 13 with a caption
    // needing 52 by 10 gives 52 by 13.
    QSize Size(C->Width(), C->Height());
    if (static_cast<const TLabel*>(C)->AutoSize())
      Size = Size.expandedTo(Label()->fontMetrics().size(0, Label()->text()));
    Label()->setGeometry(C->Left(), C->Top(), Size.width(), Size.height());
  }
  void SyncCaption() override {
    Label()->setText(Text(Control()));
    // Comes after setText, since the bounds measure the label's current text.
    SyncBounds();
  }
  void SyncAppearance() override { SyncBounds(); }

private:
  QLabel* Label() const { return static_cast<QLabel*>(Widget()); }
};
} // namespace

std::unique_ptr<TQtControlPeer> MakeControlPeer(TControl* Control, TQtPeerContainer* Form,
                                                QWidget* Window) {
  if (TButton* Button = ObjectAs<TButton>(Control))
    return std::make_unique<TQtButtonPeer>(Button, Form, Window);
  if (TCheckBox* CheckBox = ObjectAs<TCheckBox>(Control))
    return std::make_unique<TQtCheckBoxPeer>(CheckBox, Form, Window);
  if (TLabel* Label = ObjectAs<TLabel>(Control))
    return std::make_unique<TQtLabelPeer>(Label, Form, Window);
  // AddMissingChildren stores nothing for such a control, so it stays without a peer and is tried
  // again at the next cpControls change.
  return nullptr;
}

} // namespace QnHost
