/*
 * Defines the form pointer shared by the demo mains.
 */
#include "demo/Unit1.h"

// Null until Application->CreateForm(Form1) makes the form.
TForm1* Form1 = nullptr;
