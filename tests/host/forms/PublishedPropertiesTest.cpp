/*
 * Checks the property tables by which a form is stored and read back: the names a class publishes
 * and their order, their defaults, and reading and writing values through them. SetPath and
 * GetPath look up one name at a time and step into nested objects such as a form's font, so a test
 * can use the same dotted paths as a stored form. There is no fixture, so a test frees the forms,
 * controls and fonts it makes.
 */
#include "host/forms/Forms.h"
#include "host/forms/StdControls.h"
#include "host/system/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QnHost;

namespace {

// Keeps the order of GetPropList, so comparing the result checks the order as well as the names.
std::vector<std::string> Names(const TClassInfo* Class) {
  std::vector<std::string> Result;
  for (const TPropInfo* Prop : GetPropList(Class))
    Result.push_back(Prop->Name);
  return Result;
}

// Sets a property by its stored path ("Font.Charset"), as the form stream does.
void SetPath(TObject* Object, const std::string& Path, const TPropValue& Value) {
  // For "Font.Charset" Dot is 4: "Font" is looked up here and "Charset" in the next call. Without
  // a dot Dot is npos, and substr takes the whole path.
  std::size_t Dot = Path.find('.');
  const TPropInfo* Prop = FindProperty(Object->ClassType(), Path.substr(0, Dot));
  // ASSERT_NE needs a function that returns void, and it leaves only this function; the calling
  // test goes on.
  ASSERT_NE(Prop, nullptr) << Path;
  if (Dot == std::string::npos) return Prop->Set(Object, Value);
  // std::get throws if the value holds no object, so a dotted path works only through properties
  // that hold one.
  SetPath(std::get<TObject*>(Prop->Get(Object)), Path.substr(Dot + 1), Value);
}

TPropValue GetPath(const TObject* Object, const std::string& Path) {
  std::size_t Dot = Path.find('.');
  const TPropInfo* Prop = FindProperty(Object->ClassType(), Path.substr(0, Dot));
  // An unknown name gives an empty value instead of a failure, so the comparison in the caller has
  // to catch it.
  if (!Prop) return {};
  TPropValue Value = Prop->Get(Object);
  return Dot == std::string::npos ? Value
                                  : GetPath(std::get<TObject*>(Value), Path.substr(Dot + 1));
}

TEST(PublishedProperties, ClassesPublishTheirStoredPropertiesInOrder) {
  // The seven names that buttons, check boxes and labels share; With appends what a class adds
  // after them.
  const std::vector<std::string> Control{"Left",    "Top",     "Width",  "Height",
                                         "Caption", "Enabled", "Visible"};
  auto With = [&](std::vector<std::string> More) {
    std::vector<std::string> All = Control;
    All.insert(All.end(), More.begin(), More.end());
    return All;
  };
  EXPECT_EQ(Names(&TButton::ClassInfo), With({"TabOrder"}));
  EXPECT_EQ(Names(&TCheckBox::ClassInfo), With({"TabOrder", "Checked"}));
  EXPECT_EQ(Names(&TLabel::ClassInfo), With({"AutoSize"}));
  // The form has a list of its own: it stores its client size instead of Width and Height, and
  // neither Enabled nor Visible.
  EXPECT_EQ(
      Names(&TForm::ClassInfo),
      (std::vector<std::string>{"Left", "Top", "Caption", "ClientHeight", "ClientWidth", "Color",
                                "Font", "OldCreateOrder", "PixelsPerInch", "TextHeight"}));
  EXPECT_EQ(Names(&TFont::ClassInfo),
            (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Style"}));
  // A property that holds an object also names that object's class.
  EXPECT_EQ(FindProperty(&TForm::ClassInfo, "Font")->PropClass, &TFont::ClassInfo);
}

TEST(PublishedProperties, DefaultsLetTheWriterSkipWhatIsNotStored) {
  struct TCase {
    const TClassInfo* Class;
    const char* Name;
    TPropValue Default;
  };
  // An empty value {} means the property has no default, as for Left; true or false is a default
  // that the value can be compared with.
  const TCase Cases[] = {
      {&TButton::ClassInfo, "Enabled", true},    {&TButton::ClassInfo, "Visible", true},
      {&TLabel::ClassInfo, "Enabled", true},     {&TLabel::ClassInfo, "AutoSize", true},
      {&TCheckBox::ClassInfo, "Checked", false}, {&TButton::ClassInfo, "TabOrder", {}},
      {&TButton::ClassInfo, "Left", {}},         {&TLabel::ClassInfo, "Caption", {}},
      {&TForm::ClassInfo, "OldCreateOrder", {}}, {&TFont::ClassInfo, "Style", {}},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(FindProperty(Case.Class, Case.Name)->Default, Case.Default)
        << Case.Class->Name << "." << Case.Name;
  // What a new control holds equals the defaults, so a fresh control stores none of them.
  TButton* Button = New<TButton>(nullptr);
  EXPECT_EQ(GetPath(Button, "Enabled"), TPropValue(true));
  EXPECT_EQ(GetPath(Button, "Visible"), TPropValue(true));
  Free(Button);
}

TEST(PublishedProperties, AStoredFormReadsBackAsStored) {
  // The types are spelled out because the value remembers which kind it holds; a bare string
  // literal, being a pointer, could end up as a bool.
  const std::pair<std::string, TPropValue> Stored[] = {
      {"Left", int64_t(0)},
      {"Top", int64_t(0)},
      {"Caption", std::string("Form1")},
      {"ClientHeight", int64_t(327)},
      {"ClientWidth", int64_t(554)},
      {"Color", TIdent{"clBtnFace"}},
      {"Font.Charset", TIdent{"DEFAULT_CHARSET"}},
      {"Font.Color", TIdent{"clWindowText"}},
      {"Font.Height", int64_t(-11)},
      {"Font.Name", std::string("Tahoma")},
      {"Font.Style", TSetValue{}},
      {"OldCreateOrder", false},
      {"PixelsPerInch", int64_t(96)},
      {"TextHeight", int64_t(13)},
  };
  TForm* Form = New<TForm>(nullptr);
  // Starts from values unlike the stored ones, so a setter that did nothing would show: Left is 10
  // before and must read 0 after.
  Form->SetBounds(10, 20, 30, 40);
  Form->Font()->SetName("Other");
  for (const auto& [Path, Value] : Stored)
    SetPath(Form, Path, Value);
  // Reads back only after everything is set, so a property that overwrote an earlier one would be
  // noticed.
  for (const auto& [Path, Value] : Stored)
    EXPECT_EQ(GetPath(Form, Path), Value) << Path;
  // ClientWidth replaced the width of 30 set above; in this model the form's width is its client
  // width.
  EXPECT_EQ(Form->Width(), 554);
  SetPath(Form, "Font.Style", TSetValue{{"fsBold", "fsItalic"}});
  EXPECT_TRUE(Form->Font()->HasStyle("fsItalic"));
  EXPECT_FALSE(Form->Font()->HasStyle("fsUnderline"));
  Free(Form);
}

TEST(PublishedProperties, UnknownNamesAreRefusedAndChangeNothing) {
  struct TCase {
    const char* Path;
    TPropValue Bad;
  };
  // The last case mixes a good name with a bad one: the whole set must be refused, without adding
  // fsBold.
  const TCase Cases[] = {
      {"Color", TIdent{"clNoSuchColour"}},
      {"Font.Color", TIdent{"BtnFace"}},
      {"Font.Charset", TIdent{"KLINGON_CHARSET"}},
      {"Font.Style", TSetValue{{"fsBold", "fsHeavy"}}},
  };
  TForm* Form = New<TForm>(nullptr);
  for (const TCase& Case : Cases) {
    // Taken before the attempt, so the check needs no knowledge of the starting value.
    TPropValue Before = GetPath(Form, Case.Path);
    EXPECT_THROW(SetPath(Form, Case.Path, Case.Bad), EConvertError) << Case.Path;
    EXPECT_EQ(GetPath(Form, Case.Path), Before) << Case.Path;
  }
  Free(Form);
}

TEST(PublishedProperties, AFontIsSetByAssigningAnotherFont) {
  TForm* Form = New<TForm>(nullptr);
  TFont* Other = New<TFont>();
  Other->SetName("Verdana");
  Other->SetStyle(TSetValue{{"fsBold"}});
  Form->SetFont(Other);
  EXPECT_EQ(Form->Font()->Name(), "Verdana");
  EXPECT_TRUE(Form->Font()->HasStyle("fsBold"));
  // SetFont copies the values into the form's own font. Other still belongs to the test, and so
  // both are freed separately below.
  EXPECT_NE(Form->Font(), Other);
  EXPECT_THROW(Form->SetFont(nullptr), EConvertError);
  Free(Other);
  Free(Form);
}

} // namespace
