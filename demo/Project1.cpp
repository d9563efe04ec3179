// The demonstration program: one window, the form TForm1 read from its stored form, on which
// twelve demo components are wired together by their stored pin links.
#include "demo/Unit1.h"
#include "host/forms/Application.h"
#include "host/qt/QtBackend.h"
#include "host/system/Exceptions.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdTypesUnit.h"

#include <iostream>

using namespace QnHost;

int main() {
  // The units start in dependency order and end in the reverse order at exit: the framework's
  // end runs before the forms unit frees the application with its forms.
  StartFormsUnit();
  StartQnPinsUnit();
  StartQnStdTypesUnit();
  UseQtBackend();
  int ExitCode = 0;
  try {
    Application->Initialize();
    Application->SetMainFormOnTaskBar(true);
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& E) {
    std::cerr << "Project1: " << E.Message() << '\n';
    ExitCode = 1;
  }
  StopQtBackend();
  return ExitCode;
}
