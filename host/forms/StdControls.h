// The standard controls of a form: push buttons, check boxes and text labels.
#pragma once

#include "host/forms/Controls.h"

namespace QnHost {

// A control the user can tab to and click: a push button or a check box.
class TButtonControl : public TControl {
  QN_CLASS(TButtonControl)
public:
  // A new control comes after the other button controls of its form in the tab order.
  explicit TButtonControl(TComponent* AOwner);

  // The control's place in its form's tab order, lowest first.
  int TabOrder() const { return FTabOrder; }
  void SetTabOrder(int Value);

  // While set, a change of state that the control reports as a click (a check box's Checked)
  // reports none.
  bool ClicksDisabled() const { return FClicksDisabled; }
  void SetClicksDisabled(bool Value) { FClicksDisabled = Value; }

protected:
  // Clicks are held back while ClicksDisabled is set and while the control is read from a
  // stored form: restoring a stored state is not a user's click.
  bool ClicksHeldBack() const { return FClicksDisabled || IsLoading(); }

private:
  int FTabOrder = 0;
  bool FClicksDisabled = false;
};

// A push button; its click is the user's.
class TButton : public TButtonControl {
  QN_CLASS(TButton)
public:
  using TButtonControl::TButtonControl;
};

// A check box reports every change of its checked state as a click, as a user's click does,
// unless clicks are held back.
class TCheckBox : public TButtonControl {
  QN_CLASS(TCheckBox)
public:
  using TButtonControl::TButtonControl;

  // Whether the box is ticked; a change reports a click unless clicks are held back.
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  // The user's click: flips the checked state.
  void Toggle() { SetChecked(!FChecked); }

private:
  bool FChecked = false;
};

// A text label. With AutoSize (the default) its widget is at least as large as its caption.
class TLabel : public TControl {
  QN_CLASS(TLabel)
public:
  using TControl::TControl;

  // Whether the label's widget grows to show its whole caption.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

private:
  bool FAutoSize = true;
};

// The published properties of a button control: those of every control, then TabOrder, then
// those of its own class.
template <class... TMore> auto ButtonControlProps(TMore&&... More) {
  return ControlProps(Property<&TButtonControl::TabOrder, &TButtonControl::SetTabOrder>("TabOrder"),
                      std::forward<TMore>(More)...);
}

QN_DEFINE_CLASS(TButtonControl, TControl);

// The published properties of TButton, TCheckBox and TLabel, in stored order.
inline const auto TButtonProps = ButtonControlProps();
QN_DEFINE_CLASS_PROPS(TButton, TButtonControl, TButtonProps);

// The published properties of TCheckBox, in stored order.
inline const auto TCheckBoxProps =
    ButtonControlProps(Property<&TCheckBox::Checked, &TCheckBox::SetChecked>("Checked", false));
QN_DEFINE_CLASS_PROPS(TCheckBox, TButtonControl, TCheckBoxProps);

// The published properties of TLabel, in stored order.
inline const auto TLabelProps =
    ControlProps(Property<&TLabel::AutoSize, &TLabel::SetAutoSize>("AutoSize", true));
QN_DEFINE_CLASS_PROPS(TLabel, TControl, TLabelProps);

} // namespace QnHost
