// The Qt 6 backend of the forms: installed by a program or GUI test that opens windows.
#pragma once

class QWidget;

namespace QnHost {

class TControl;

// Installs the Qt backend: forms shown from now on get a window with one widget per control.
// The QApplication is made (unless the program has one) when the application is initialised or
// the first form is shown, on the calling thread, which must be the program's main thread.
void UseQtBackend();

// Takes the backend down again: frees every window and widget it made, lets their controls go
// (the forms stay, without windows) and frees the QApplication if the backend made it. Call it
// before main returns, after the message loop: Qt must be gone before the exit handlers run,
// among them the forms unit's end. Forms shown afterwards stay headless.
void StopQtBackend();

// The widget that shows the control, or null while the control is not shown by the Qt backend.
QWidget* WidgetOf(const TControl* Control);

} // namespace QnHost
