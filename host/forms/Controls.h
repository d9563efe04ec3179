// TControl: the state and the click of a control on a form, with no toolkit in it, and the peer
// through which a window backend keeps a widget in step with that state.
#pragma once

#include "host/classes/Component.h"
#include "host/classes/Properties.h"
#include "host/forms/Events.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace QnHost {

// What changed on a control, as its peer is told.
enum TControlProperty : uint8_t {
  cpBounds, // Left, Top, Width or Height
  cpCaption,
  cpEnabled,
  cpVisible,
  cpTabOrder,
  cpChecked,
  cpAppearance, // a form's colour or font
  cpControls,   // a control was made on this (shown) form
};

// The toolkit's side of one control. A control tells its peer of every change of its state, and
// of its destruction, after which the peer must not use the control again.
class TControlPeer {
public:
  // Property of the control changed: bring the widget in step.
  virtual void PropertyChanged(TControlProperty Property) = 0;
  // The control is going: let it go and never use it again.
  virtual void ControlDestroying() = 0;

protected:
  ~TControlPeer() = default;
};

class TControl : public TComponent {
  QN_CLASS(TControl)
public:
  // A control owned by AOwner (and shown by it when it is a control), at 0, 0 with no size,
  // enabled and visible.
  explicit TControl(TComponent* AOwner);

  // A control made on a shown form tells the form's peer, so that it gets a widget too.
  void AfterConstruction() override;
  // Frees the owned components first, then lets the peer go.
  void BeforeDestruction() override;

  // The control that owns this one and shows it (a form), or null.
  TControl* Parent() const { return ObjectAs<TControl>(Owner()); }

  // Position and size in pixels, relative to the parent; each change tells the peer.
  int Left() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int Top() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int Width() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int Height() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

  // The caption, and whether the control is enabled and visible; each change tells the peer.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // The user's click event, fired by Click.
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }
  // A click on the control: by the user through its widget, or reported by the control itself.
  virtual void Click();

  // Framework internals: the window backend's peer of the control, or null while none shows it.
  TControlPeer* Peer() const { return FPeer; }
  void SetPeer(TControlPeer* Value) { FPeer = Value; }

protected:
  // Tells the peer, if any, that Property changed.
  void Changed(TControlProperty Property);

private:
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  std::string FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  TNotifyEvent FOnClick;
  TControlPeer* FPeer = nullptr;

  friend class TButtonControl;
  // The button controls among the first Scanned components this control owns, while it has
  // removed none since (Removals): a new button control counts only the components added since.
  struct TButtonControlCount {
    int Scanned = 0;
    int Buttons = 0;
    uint32_t Removals = 0;
  } FButtonControls;
};
QN_DEFINE_CLASS(TControl, TComponent);

// The published properties every control on a form stores, in this order, followed by those of
// its own class: Left, Top, Width, Height, Caption, Enabled (default true), Visible (default true).
template <class... TMore>
std::array<TPropInfo, 7 + sizeof...(TMore)> ControlProps(TMore&&... More) {
  return {{
      Property<&TControl::Left, &TControl::SetLeft>("Left"),
      Property<&TControl::Top, &TControl::SetTop>("Top"),
      Property<&TControl::Width, &TControl::SetWidth>("Width"),
      Property<&TControl::Height, &TControl::SetHeight>("Height"),
      Property<&TControl::Caption, &TControl::SetCaption>("Caption"),
      Property<&TControl::Enabled, &TControl::SetEnabled>("Enabled", true),
      Property<&TControl::Visible, &TControl::SetVisible>("Visible", true),
      std::forward<TMore>(More)...,
  }};
}

} // namespace QnHost
