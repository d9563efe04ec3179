/*
 * Checks how an application object makes and owns forms, chooses its main form and decides that it
 * is terminated, and how the forms unit sets up the global application. The fixture's tests use a
 * private TApplication whose freeing takes its forms along, while the last two tests need
 * StartFormsUnit to have made the global one. No window backend is chosen here, so Run returns by
 * itself.
 */
#include "host/forms/Application.h"
#include "host/classes/ClassRegistry.h"
#include "host/forms/StdControls.h"
#include "host/system/Exceptions.h"
#include "host/system/internal/Units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>

using namespace QnHost;

namespace {

class TForm1 : public TForm {
  QN_CLASS(TForm1)
public:
  using TForm::TForm;
};
QN_DEFINE_CLASS(TForm1, TForm);

// A fresh application object per test; the global one belongs to the forms unit.
class ApplicationObject : public ::testing::Test {
protected:
  void TearDown() override { Free(App); }
  // Has no owner, so TearDown must free it; tests leave the forms made by CreateForm to it.
  TApplication* App = New<TApplication>(nullptr);
};

TEST_F(ApplicationObject, TheFirstFormMadeIsTheMainFormAndTheApplicationOwnsThem) {
  TForm1* First = nullptr;
  // The pointer's type picks the class to make, and the pointer receives the new form.
  App->CreateForm(First);
  TForm* Second = App->CreateForm(&TForm::ClassInfo);
  EXPECT_EQ(App->MainForm(), First);
  EXPECT_EQ(First->Owner(), App);
  EXPECT_EQ(Second->Owner(), App);
  EXPECT_FALSE(First->Visible());
  EXPECT_THROW(App->CreateForm(&TButton::ClassInfo), EConvertError);
  EXPECT_THROW(App->CreateForm(nullptr), EConvertError);
  // Still 2: the two refused calls above left no component behind.
  EXPECT_EQ(App->ComponentCount(), 2);
}

TEST_F(ApplicationObject, RunWithoutBackendShowsTheMainFormAndReturns) {
  App->Run(); // no main form: nothing to run
  TForm* Main = App->CreateForm(&TForm::ClassInfo);
  App->Initialize();
  App->Run();
  EXPECT_TRUE(Main->Visible());
  // Returning from Run is not the same as terminating; the flag stays clear while the main form is
  // open.
  EXPECT_FALSE(App->Terminated());
}

TEST_F(ApplicationObject, ClosingOrFreeingTheMainFormTerminates) {
  TForm* Main = App->CreateForm(&TForm::ClassInfo);
  TForm* Other = App->CreateForm(&TForm::ClassInfo);
  Other->Show();
  // Closing a form other than the main one only hides it.
  Other->Close();
  EXPECT_FALSE(Other->Visible());
  EXPECT_FALSE(App->Terminated());
  Free(Main);
  // The application must drop its pointer when the main form is freed from outside, or MainForm
  // would dangle.
  EXPECT_EQ(App->MainForm(), nullptr);
  EXPECT_TRUE(App->Terminated());
}

TEST_F(ApplicationObject, ClosingTheMainFormTerminatesAndRunThenReturnsAtOnce) {
  TForm* Main = App->CreateForm(&TForm::ClassInfo);
  Main->Show();
  Main->Close();
  EXPECT_TRUE(App->Terminated());
  App->Run();
  // Run would normally show the main form; with Terminated already set it must leave it hidden.
  EXPECT_FALSE(Main->Visible());
}

TEST(ClassMetadata, FormsAndTheApplicationAnswerToTheirClassNames) {
  TApplication* App = New<TApplication>(nullptr);
  TForm1* Form = nullptr;
  App->CreateForm(Form);
  // IsNamed looks through the ancestors as well, so a TForm1 answers to both names.
  EXPECT_TRUE(Form->ClassType()->IsNamed("TForm"));
  EXPECT_TRUE(Form->ClassType()->IsNamed("TForm1"));
  EXPECT_FALSE(Form->ClassType()->IsNamed("TApplication"));
  EXPECT_TRUE(App->ClassType()->IsNamed("TApplication"));
  // The button is owned by Form, so freeing App below frees it too.
  EXPECT_FALSE(New<TButton>(Form)->ClassType()->IsNamed("TForm"));
  Free(App);
}

TEST(FormsUnit, MakesTheApplicationAndRegistersTheControlClasses) {
  StartFormsUnit();
  ASSERT_NE(Application, nullptr);
  StartFormsUnit(); // once per process
  TForm* Form = New<TForm>(nullptr);
  for (const char* Name : {"TForm", "TButton", "TCheckBox", "TLabel"}) {
    const TClassInfo* Class = GetClass(Name);
    ASSERT_NE(Class, nullptr) << Name;
    // For TForm the lookup alone is checked; the other classes are also made, with Form as owner.
    if (Class == &TForm::ClassInfo) continue;
    TObject* Made = CreateByClass(Class, Form);
    EXPECT_EQ(Made->ClassType(), Class);
    EXPECT_EQ(ObjectAs<TComponent>(Made)->Owner(), Form);
  }
  Free(Form);
}

TEST(FormsUnitDeathTest, AUnitStartedLaterEndsWhileTheFormsStillExist) {
  // At exit a unit started after the forms unit (the pin framework, say) ends first; the forms
  // go with the application afterwards.
  EXPECT_EXIT(
      {
        StartFormsUnit();
        struct TNoisyForm : TForm {
          using TForm::TForm;
          // Written to stderr because EXPECT_EXIT matches its pattern against the child's stderr.
          ~TNoisyForm() override { std::fputs("form freed\n", stderr); }
        };
        New<TNoisyForm>(Application)->SetName("Noisy");
        static std::once_flag LaterUnit;
        RunUnitStart(
            LaterUnit, [] {},
            [] {
              // Application is tested first because it may already be null if the forms unit ended
              // earlier, which should print "gone" rather than crash.
              std::fprintf(stderr, "later unit ends, forms %s\n",
                           Application && Application->FindComponent("Noisy") ? "alive" : "gone");
            });
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "later unit ends, forms alive\nform freed\n");
}

} // namespace
