// TApplication: the program's application object, which owns its forms, shows the main form and
// runs the message loop; and the forms unit, whose start makes the global Application.
#pragma once

#include "host/classes/Component.h"
#include "host/forms/Forms.h"

namespace QnHost {

class TApplication : public TComponent, public TFormOwner {
  QN_CLASS(TApplication)
public:
  // An application with no forms; StartFormsUnit makes the program's one.
  explicit TApplication(TComponent* AOwner);

  // Prepares the installed window backend, if any, before the first form is made.
  void Initialize();

  // Whether the main form has its own button on the task bar (every window of the Qt backend
  // has one anyway).
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }

  // Makes a form of the class, owned by the application; the first form made becomes the main
  // form. Raises EConvertError for a class that is not a form class.
  TForm* CreateForm(const TClassInfo* FormClass);
  // The same for the form class TFormClass, setting Reference to the form made.
  template <class TFormClass> void CreateForm(TFormClass*& Reference) {
    Reference = static_cast<TFormClass*>(CreateForm(&TFormClass::ClassInfo));
  }
  // The first form made, or null.
  TForm* MainForm() const { return FMainForm; }

  // Ends the program's start-up (RunStartupEnd), shows the main form and runs the backend's
  // message loop until the main form closes or Terminate is called. Returns at once when there is
  // no main form, the application is already terminated, or no backend is installed.
  void Run();
  // Ends the message loop (or keeps Run from starting one).
  void Terminate();
  bool Terminated() const { return FTerminated; }

  // Framework internals: what the application's forms tell it (TFormOwner).
  // A closed main form terminates the application; a freed one is forgotten and terminates it.
  void FormClosed(TForm* Form) override;
  void FormDestroying(TForm* Form) override;

private:
  TForm* FMainForm = nullptr;
  bool FMainFormOnTaskBar = false;
  bool FTerminated = false;
};
QN_DEFINE_CLASS(TApplication, TComponent);

// The application object: made by StartFormsUnit, freed at that unit's end.
extern TApplication* Application;

// The forms unit's start: starts the host, registers the classes a stored form may name and makes
// Application. Its end frees Application with its forms. Ends run in the reverse order of the
// starts, so a unit started after this one ends while the forms are still there.
void StartFormsUnit();

} // namespace QnHost
