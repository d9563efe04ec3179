// TForm1: the demonstration form. Its twelve demo components and every link between their pins
// come from its stored form (Unit1.dfm, the form resource "TFORM1"); the class has no code of
// its own.
#pragma once

#include "demo/QnDemoAdd.h"
#include "demo/QnDemoButton.h"
#include "demo/QnDemoCheckBox.h"
#include "demo/QnDemoLabel.h"
#include "host/forms/Forms.h"

class TForm1 : public QnHost::TForm {
  QN_CLASS(TForm1)
public:
  using TForm::TForm;

  // Set by the reader to the components of the same names.
  TQnDemoButton* QnDemoButton1 = nullptr;
  TQnDemoLabel* QnDemoLabel1 = nullptr;
  TQnDemoLabel* QnDemoLabel2 = nullptr;
  TQnDemoLabel* QnDemoLabel3 = nullptr;
  TQnDemoAdd* QnDemoAdd1 = nullptr;
  TQnDemoButton* QnDemoButton2 = nullptr;
  TQnDemoButton* QnDemoButton3 = nullptr;
  TQnDemoLabel* QnDemoLabel4 = nullptr;
  TQnDemoCheckBox* QnDemoCheckBox1 = nullptr;
  TQnDemoCheckBox* QnDemoCheckBox2 = nullptr;
  TQnDemoCheckBox* QnDemoCheckBox3 = nullptr;
  TQnDemoCheckBox* QnDemoCheckBox4 = nullptr;
};

inline const QnHost::TPropInfo TForm1Props[] = {
    QnHost::ComponentField<&TForm1::QnDemoButton1>("QnDemoButton1"),
    QnHost::ComponentField<&TForm1::QnDemoLabel1>("QnDemoLabel1"),
    QnHost::ComponentField<&TForm1::QnDemoLabel2>("QnDemoLabel2"),
    QnHost::ComponentField<&TForm1::QnDemoLabel3>("QnDemoLabel3"),
    QnHost::ComponentField<&TForm1::QnDemoAdd1>("QnDemoAdd1"),
    QnHost::ComponentField<&TForm1::QnDemoButton2>("QnDemoButton2"),
    QnHost::ComponentField<&TForm1::QnDemoButton3>("QnDemoButton3"),
    QnHost::ComponentField<&TForm1::QnDemoLabel4>("QnDemoLabel4"),
    QnHost::ComponentField<&TForm1::QnDemoCheckBox1>("QnDemoCheckBox1"),
    QnHost::ComponentField<&TForm1::QnDemoCheckBox2>("QnDemoCheckBox2"),
    QnHost::ComponentField<&TForm1::QnDemoCheckBox3>("QnDemoCheckBox3"),
    QnHost::ComponentField<&TForm1::QnDemoCheckBox4>("QnDemoCheckBox4"),
};
QN_DEFINE_CLASS_PROPS(TForm1, QnHost::TForm, TForm1Props);

// The program's main form, made by Application->CreateForm.
extern TForm1* Form1;
