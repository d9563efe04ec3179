/*
 * Takes a program from start-up to shutdown. The unit's start registers the classes and makes the
 * global, CreateForm takes the first form as the main one, and Run shows it before entering the
 * backend's loop. Closing or freeing that form leads to Terminate, whose flag stays set, so a
 * later Run returns at once.
 */
#include "host/forms/Application.h"

#include "host/classes/ClassRegistry.h"
#include "host/forms/StdControls.h"
#include "host/forms/internal/FormsBackend.h"
#include "host/system/Exceptions.h"
#include "host/system/Startup.h"
#include "host/system/internal/Units.h"

namespace QnHost {

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::Initialize() {
  if (TFormsBackend* Backend = FormsBackend()) Backend->Start();
}

TForm* TApplication::CreateForm(const TClassInfo* FormClass) {
  if (!FormClass || !FormClass->InheritsFrom(&TForm::ClassInfo))
    throw EConvertError(std::string(FormClass ? FormClass->Name : "nil") + " is not a form class");
  TForm* Form = static_cast<TForm*>(CreateByClass(FormClass, this));
  if (!FMainForm) FMainForm = Form;
  return Form;
}

void TApplication::Run() {
  if (!FMainForm || FTerminated) return;
  RunStartupEnd();
  FMainForm->Show();
  TFormsBackend* Backend = FormsBackend();
  // Start-up code or showing the form may already have called Terminate, whose quit request then
  // came before there was a loop to end.
  if (Backend && !FTerminated) Backend->RunMessageLoop();
}

void TApplication::Terminate() {
  FTerminated = true;
  if (TFormsBackend* Backend = FormsBackend()) Backend->QuitMessageLoop();
}

void TApplication::FormClosed(TForm* Form) {
  if (Form == FMainForm) Terminate();
}

void TApplication::FormDestroying(TForm* Form) {
  if (Form != FMainForm) return;
  // Cleared before Terminate, so MainForm no longer hands out the dying form.
  FMainForm = nullptr;
  Terminate();
}

void StartFormsUnit() {
  static std::once_flag Started;
  StartHostUnit();
  RunUnitStart(
      Started,
      [] {
        RegisterClasses<TForm, TButton, TCheckBox, TLabel>();
        Application = New<TApplication>(nullptr);
      },
      [] { FreeAndNil(Application); });
}

} // namespace QnHost
