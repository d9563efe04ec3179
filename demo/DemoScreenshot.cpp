// Draws the demonstration window, as the program shows it at start, into a PNG file on Qt's
// offscreen platform, so that the window can be looked at on a machine without a display.
#include "demo/Unit1.h"
#include "host/forms/Application.h"
#include "host/qt/QtBackend.h"
#include "host/system/Exceptions.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdTypesUnit.h"

#include <QString>
#include <QWidget>

#include <iostream>

using namespace QnHost;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: DemoScreenshot FILE.png\n";
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  StartFormsUnit();
  StartQnPinsUnit();
  StartQnStdTypesUnit();
  UseQtBackend();
  int ExitCode = 0;
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->Show();
    if (!WidgetOf(Form1)->grab().save(QString::fromLocal8Bit(argv[1]))) {
      std::cerr << "DemoScreenshot: cannot write " << argv[1] << '\n';
      ExitCode = 1;
    }
  } catch (const Exception& E) {
    std::cerr << "DemoScreenshot: " << E.Message() << '\n';
    ExitCode = 1;
  }
  StopQtBackend();
  return ExitCode;
}
