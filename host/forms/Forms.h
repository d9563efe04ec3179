// TForm: a window holding controls, with the stored appearance a form is designed with.
#pragma once

#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"

#include <vector>

namespace QnHost {

class TForm;

// What a form tells the component that owns it (the application): that it closed, and that it is
// going. An owner that is not one hears nothing.
class TFormOwner {
public:
  // Form was closed (Close).
  virtual void FormClosed(TForm* Form) = 0;
  // Form is about to be freed.
  virtual void FormDestroying(TForm* Form) = 0;

protected:
  ~TFormOwner() = default;
};

// The controls a form shows are the controls it owns. Its client area is its Width and Height
// (ClientWidth and ClientHeight); a form starts hidden and is shown by Show.
class TForm : public TControl {
  QN_CLASS(TForm)
public:
  // A hidden form owned by AOwner; its stored form is read once every constructor has run.
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // Reads the form's stored state once every constructor has run.
  void AfterConstruction() override;
  // Tells the owner (TFormOwner), which forgets the form if it is its main form.
  void BeforeDestruction() override;

  // The size of the client area: the form's Width and Height.
  int ClientWidth() const { return Width(); }
  void SetClientWidth(int Value) { SetWidth(Value); }
  int ClientHeight() const { return Height(); }
  void SetClientHeight(int Value) { SetHeight(Value); }
  // A colour name (ColorToRGB); raises EConvertError for an unknown one.
  const TIdent& Color() const { return FColor; }
  void SetColor(const TIdent& Value);
  // The font of the form and of every control on it.
  TFont* Font() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  // Stored with the form and read back as stored.
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  int TextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }

  // Showing a form for the first time makes its window through the installed backend, if any.
  void SetVisible(bool Value) override;
  // Hides the form; closing the application's main form ends the application's message loop.
  void Close();

  // The controls on the form, in the order they were made.
  std::vector<TControl*> Controls() const;

private:
  // Fills the form from its stored form: the form resource named after its class in upper case
  // ("TFORM1"). A form made in code, with no such resource, starts from its defaults.
  void ReadStoredForm();
  void FontChanged(TObject* Sender);

  TIdent FColor{"clBtnFace"};
  TFont* FFont;
  bool FOldCreateOrder = false;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
};

// The published properties of TForm, in the order a stored form lists them.
inline const TPropInfo TFormProps[] = {
    Property<&TForm::Left, &TForm::SetLeft>("Left"),
    Property<&TForm::Top, &TForm::SetTop>("Top"),
    Property<&TForm::Caption, &TForm::SetCaption>("Caption"),
    Property<&TForm::ClientHeight, &TForm::SetClientHeight>("ClientHeight"),
    Property<&TForm::ClientWidth, &TForm::SetClientWidth>("ClientWidth"),
    Property<&TForm::Color, &TForm::SetColor>("Color"),
    Property<&TForm::Font, &TForm::SetFont>("Font"),
    Property<&TForm::OldCreateOrder, &TForm::SetOldCreateOrder>("OldCreateOrder"),
    Property<&TForm::PixelsPerInch, &TForm::SetPixelsPerInch>("PixelsPerInch"),
    Property<&TForm::TextHeight, &TForm::SetTextHeight>("TextHeight"),
};
QN_DEFINE_CLASS_PROPS(TForm, TControl, TFormProps);

} // namespace QnHost
