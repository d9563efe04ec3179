/*
 * Ties a form to its stored resource, its owner and the window backend. Construction sets
 * defaults, AfterConstruction reads the resource over them, and the first showing attaches a
 * window. Closing only hides the form and tells the owner; the object lives on until it is freed.
 */
#include "host/forms/Forms.h"

#include "host/classes/FormResources.h"
#include "host/forms/internal/FormsBackend.h"

#include <algorithm>
#include <cctype>

namespace QnHost {

TForm::TForm(TComponent* AOwner) : TControl(AOwner), FFont(New<TFont>()) {
  SetBounds(0, 0, 320, 240);
  TControl::SetVisible(false);
  FFont->SetOnChange(TNotifyEvent::Of<&TForm::FontChanged>(this));
}

TForm::~TForm() {
  Free(FFont);
}

void TForm::AfterConstruction() {
  TControl::AfterConstruction();
  ReadStoredForm();
}

void TForm::ReadStoredForm() {
  // The resource is chosen by the run-time class, so this cannot run from TForm's constructor,
  // where the derived part does not exist yet.
  std::string ResourceName = ClassName();
  std::transform(ResourceName.begin(), ResourceName.end(), ResourceName.begin(),
                 [](unsigned char C) { return static_cast<char>(std::toupper(C)); });
  if (HasFormResource(ResourceName)) ReadComponentRes(ResourceName, this);
}

void TForm::BeforeDestruction() {
  // The owner hears first, while the form still has its controls and peer.
  if (auto* FormOwner = dynamic_cast<TFormOwner*>(Owner())) FormOwner->FormDestroying(this);
  TControl::BeforeDestruction();
}

void TForm::SetColor(const TIdent& Value) {
  CheckColorName(Value);
  if (Value == FColor) return;
  FColor = Value;
  Changed(cpAppearance);
}

void TForm::SetVisible(bool Value) {
  // Attaching comes before the state changes, so the new peer is there to receive cpVisible.
  if (Value && !Peer())
    if (TFormsBackend* Backend = FormsBackend()) Backend->AttachForm(this);
  TControl::SetVisible(Value);
}

void TForm::Close() {
  Hide();
  if (auto* FormOwner = dynamic_cast<TFormOwner*>(Owner())) FormOwner->FormClosed(this);
}

std::vector<TControl*> TForm::Controls() const {
  std::vector<TControl*> Result;
  for (int I = 0; I < ComponentCount(); ++I)
    if (TControl* Control = ObjectAs<TControl>(Components(I))) Result.push_back(Control);
  return Result;
}

void TForm::FontChanged(TObject*) {
  Changed(cpAppearance);
}

} // namespace QnHost
