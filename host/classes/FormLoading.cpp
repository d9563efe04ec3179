// Reading a stored form into a root component: the object blocks, the property lines, the fixups
// of component references and the undoing of a failed read; and a component's design position,
// stored as the defined properties Left and Top. The value operations are in Reader.cpp.
#include "host/classes/ClassRegistry.h"
#include "host/classes/Component.h"
#include "host/classes/Reader.h"
#include "host/classes/Writer.h"

#include <algorithm>

namespace QnHost {

namespace {
// Published properties that the stream may name; component fields are set by the reader only.
const TPropInfo* FindStreamedProperty(const TClassInfo* Class, std::string_view Name) {
  // The IsField test keeps a line such as "Button1 = ..." from assigning a component field:
  // FindProperty returns fields and published properties alike, and a field found here counts as
  // an unknown name.
  const TPropInfo* Prop = FindProperty(Class, Name);
  return Prop && !Prop->IsField ? Prop : nullptr;
}

const TPropInfo* FindField(const TClassInfo* Class, std::string_view Name) {
  const TPropInfo* Prop = FindProperty(Class, Name);
  return Prop && Prop->IsField ? Prop : nullptr;
}

// The class of the root's component field named Name when it is the class ClassName: a form
// class knows the classes of its own components, registered or not.
const TClassInfo* FieldClass(const TClassInfo* Root, std::string_view Name,
                             std::string_view ClassName) {
  // The class name must equal the field's declared class exactly. A descendant is not matched
  // here, so it has to be found by GetClass.
  const TPropInfo* Field = Name.empty() ? nullptr : FindField(Root, Name);
  return Field && ClassName == Field->PropClass->Name ? Field->PropClass : nullptr;
}

std::string ObjectContext(const std::string& Name) {
  return "object " + Name;
}
} // namespace

// Runs code that knows nothing of stream positions, such as setters, SetName, constructors and
// Loaded, and words a plain Exception from it as a read error at FLastLine and FLastColumn.
// Callers therefore call SetLast first. The two specific handlers must stay ahead of the general
// one, as the first match wins: their errors pass unchanged instead of getting a second position
// in front.
template <class F> void TReader::AsReadError(F&& Action) {
  try {
    Action();
  } catch (const EReadError&) {
    throw;
  } catch (const EClassNotFound&) {
    throw;
  } catch (const Exception& E) {
    FTokens.Fail(FLastLine, FLastColumn, E.Message());
  }
}

// The four steps depend on their order: references can name components that come later in the
// text, so they wait until ReadRoot has created them all, and Loaded runs only once references and
// fields are set.
void TReader::ReadRootComponent(TComponent* Root) {
  FRoot = Root;
  try {
    ReadRoot();
    ResolveFixups();
    BindFields();
    FinishLoading();
  } catch (...) {
    // Undo is noexcept and swallows what its own steps raise, so the final rethrow still delivers
    // the error that stopped the read.
    Undo();
    for (auto It = FUndoParts.rbegin(); It != FUndoParts.rend(); ++It)
      (*It)->Undo();
    FUndoParts.clear();
    throw;
  }
  // Success drops only the records of the read; the created components stay.
  FCreated.clear();
  FFixups.clear();
  FUndoParts.clear();
  FRoot = nullptr;
}

void TReader::ReadRoot() {
  FTokens.SetContext("form");
  TFormToken Name, ClassName;
  ReadObjectHeader(Name, ClassName);
  if (!FRoot->ClassType()->IsNamed(ClassName.Text))
    FTokens.Fail(ClassName, "a form of class " + ClassName.Text + " cannot be read into a " +
                                FRoot->ClassName());
  // Kept apart because a root that already has a name does not take the stored one. With a root
  // named Main2 and the text "object Main: TMain", a reference to Main must still find the root in
  // ResolveFixups.
  FStoredRootName = Name.Text;
  if (FRoot->Name().empty() && !Name.Text.empty()) {
    SetLast(Name);
    AsReadError([&] { FRoot->SetName(Name.Text); });
    // Set only after SetName has returned, so that Undo clears a name only if this read gave it.
    FRootRenamed = true;
  }
  FRoot->SetLoading(true);
  FRoot->SetReading(true);
  FObjectDepth = 1;
  ReadBody(FRoot, Name.Text);
  FTokens.SetContext("form");
  if (FTokens.Peek().Kind != TTokenKind::tkEnd) FTokens.Expected(FTokens.Peek(), "end of text");
}

// "object Name: ClassName", or "object ClassName" for a component without a name.
void TReader::ReadObjectHeader(TFormToken& Name, TFormToken& ClassName) {
  if (!FTokens.Peek().IsWord("object")) FTokens.Expected(FTokens.Peek(), "'object'");
  FTokens.Take();
  if (FTokens.Peek().Kind != TTokenKind::tkIdent)
    FTokens.Expected(FTokens.Peek(), "component name");
  // Whether this identifier is a name or a class shows only at the next token. In "object Button1:
  // TButton" the colon makes it the name; in "object TButton" it is the class, and Name keeps its
  // empty text.
  TFormToken First = FTokens.Take();
  if (FTokens.Peek().IsSymbol(':')) {
    FTokens.Take();
    Name = std::move(First);
    if (FTokens.Peek().Kind != TTokenKind::tkIdent) FTokens.Expected(FTokens.Peek(), "class name");
    ClassName = FTokens.Take();
    if (!IsComponentName(Name.Text)) FTokens.Fail(Name, "invalid component name " + Name.Text);
  } else {
    ClassName = std::move(First);
  }
  if (!IsComponentName(ClassName.Text))
    FTokens.Fail(ClassName, "invalid class name " + ClassName.Text);
}

// Consumes lines up to and including the object's own "end"; a nested object's "end" is taken by
// the inner call that ReadChild makes. The context is set anew on each pass because ReadChild and
// ReadProperty replace it.
void TReader::ReadBody(TPersistent* Instance, const std::string& Name) {
  for (;;) {
    FTokens.SetContext(ObjectContext(Name));
    // Refers to the tokenizer's lookahead token, which the next Take moves from, so it must not be
    // used once a branch has consumed anything. Both words are tested before the general
    // identifier case, being identifiers themselves.
    const TFormToken& Token = FTokens.Peek();
    if (Token.IsWord("end")) {
      FTokens.Take();
      return;
    }
    if (Token.IsWord("object"))
      ReadChild();
    else if (Token.Kind == TTokenKind::tkIdent)
      ReadProperty(Instance, Name);
    else
      FTokens.Expected(Token, "property, object or end");
  }
}

void TReader::ReadChild() {
  EnterNesting(FTokens.Peek());
  ++FObjectDepth;
  TFormToken Name, ClassName;
  ReadObjectHeader(Name, ClassName);
  // A registered class wins; the root's field of that name is only the fallback for a class
  // GetClass does not know.
  const TClassInfo* Class = GetClass(ClassName.Text);
  if (!Class) Class = FieldClass(FRoot->ClassType(), Name.Text, ClassName.Text);
  if (!Class)
    throw EClassNotFound(FTokens.Message(ClassName.Line, ClassName.Column,
                                         "class " + ClassName.Text + " not found"));
  if (!Class->InheritsFrom(&TComponent::ClassInfo))
    FTokens.Fail(ClassName, ClassName.Text + " is not a component class");
  if (!Class->Factory) FTokens.Fail(ClassName, "class " + ClassName.Text + " cannot be created");
  if (!Name.Text.empty()) {
    // Checked before creation, so a duplicate is reported at its name with nothing to free.
    // Objects without a name skip this and may repeat.
    if (FRoot->FindComponent(Name.Text))
      FTokens.Fail(Name, "a component named " + Name.Text + " already exists");
    const TPropInfo* Field = FindField(FRoot->ClassType(), Name.Text);
    // BindFields later stores whatever component bears the field's name without looking at its
    // class, so a mismatch has to be stopped here.
    if (Field && !Class->InheritsFrom(Field->PropClass))
      FTokens.Fail(ClassName, "component " + Name.Text + " must be a " + Field->PropClass->Name);
  }

  SetLast(ClassName);
  TComponent* Component = nullptr;
  // At every depth the second argument is the root, not the enclosing object.
  AsReadError([&] { Component = static_cast<TComponent*>(CreateByClass(Class, FRoot)); });
  // Recorded before anything else can fail: if SetName or the body raises, Undo finds the
  // component here and frees it.
  FCreated.push_back({Component, ClassName});
  Component->SetLoading(true);
  Component->SetReading(true);
  if (!Name.Text.empty()) AsReadError([&] { Component->SetName(Name.Text); });
  ReadBody(Component, Name.Text);
  // Skipped when the body raises; ReadRoot sets the depth to 1 again for the next form.
  --FObjectDepth;
}

// "Path = value": the path's leading parts name class-typed properties that hold persistent
// objects; the last part is a published property, or else one that the object defines.
void TReader::ReadProperty(TPersistent* Instance, const std::string& ComponentName) {
  TFormToken Path = FTokens.Take();
  FTokens.SetContext("property " + (ComponentName.empty() ? "" : ComponentName + ".") + Path.Text);
  if (!FTokens.Peek().IsSymbol('=')) FTokens.Expected(FTokens.Peek(), "'='");
  TFormToken Equals = FTokens.Take();
  // Both counts start afresh for each property, because the checks after ReadPropertyPath judge by
  // them whether the reading code closed its lists and read a value at all.
  FValuesRead = 0;
  FListDepth = 0;
  FValueLine = Equals.Line;
  FValueColumn = Equals.Column;
  SetLast(Path);
  AsReadError([&] { ReadPropertyPath(Instance, Path); });
  FValueLine = 0;
  if (FListDepth > 0) FTokens.Expected(FTokens.Peek(), "')'");
  if (FValuesRead == 0) FTokens.Fail(FTokens.Peek(), "the property's value was not read");
}

// Follows the path one part at a time. For "Font.Size" the loop looks up Font on Instance and
// moves to the object it holds; Size is left in Rest and is looked up on that object.
void TReader::ReadPropertyPath(TPersistent* Instance, const TFormToken& Path) {
  std::string_view Rest = Path.Text;
  TPersistent* Object = Instance;
  for (std::size_t Dot; (Dot = Rest.find('.')) != std::string_view::npos;
       Rest = Rest.substr(Dot + 1)) {
    const TPropInfo* Prop = FindStreamedProperty(Object->ClassType(), Rest.substr(0, Dot));
    TPersistent* Nested = nullptr;
    if (Prop && Prop->Kind == TPropKind::pkClass)
      Nested = ObjectAs<TPersistent>(std::get<TObject*>(Prop->Get(Object)));
    // A path cannot step through a missing object or into a component. Components have blocks of
    // their own and are only referred to by name.
    if (!Nested || Nested->InheritsFrom(&TComponent::ClassInfo))
      FTokens.Fail(Path, "unknown property " + Path.Text);
    Object = Nested;
  }
  if (const TPropInfo* Prop = FindStreamedProperty(Object->ClassType(), Rest)) {
    ReadPublished(Object, Prop, Path);
    return;
  }
  // DefineProperties declares all the object's defined properties in turn, and FDefinedName tells
  // DefineProperty which one the stream asked for. A published property of the same name has
  // already won above.
  FDefinedName = Rest;
  FDefinedFound = false;
  Object->DefineProperties(this);
  FDefinedName.clear();
  if (!FDefinedFound) FTokens.Fail(Path, "unknown property " + Path.Text);
}

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) {
  // Every declaration but the wanted one is ignored. For "Top = 5" on a component, the call for
  // Left returns here and the call for Top reads the 5. A second declaration of the same name is
  // ignored, and one without ReadData leaves the property unknown.
  if (FDefinedFound || FDefinedName.empty() || Name != FDefinedName || !ReadData) return;
  FDefinedFound = true;
  ReadData(this);
}

void TReader::ReadPublished(TPersistent* Instance, const TPropInfo* Prop, const TFormToken& Path) {
  if (!Prop->Set) FTokens.Fail(Path, "property " + Path.Text + " is read-only");
  // The setter runs only after the whole value has been read, so a malformed value never reaches
  // it.
  TPropValue Value;
  switch (Prop->Kind) {
  case TPropKind::pkInteger:
    Value = ReadInt64();
    break;
  case TPropKind::pkFloat:
    Value = ReadFloat();
    break;
  case TPropKind::pkBoolean:
    Value = ReadBoolean();
    break;
  case TPropKind::pkString:
    Value = ReadString();
    break;
  case TPropKind::pkIdent:
    Value = TIdent{ReadIdent()};
    break;
  case TPropKind::pkSet:
    Value = ReadSet();
    break;
  case TPropKind::pkClass: {
    // A component reference; the component may come later in the form.
    TFormToken Name;
    // The tokenizer will have moved on by the time ResolveFixups runs, so the name's place and the
    // context are saved for its error messages.
    Name.Text = ReadIdent();
    Name.Line = FLastLine;
    Name.Column = FLastColumn;
    FFixups.push_back({Instance, Prop, std::move(Name), FTokens.Context()});
    return;
  }
  }
  Prop->Set(Instance, Value);
}

// Every reference is checked before any is set, so that a failed reference leaves no property
// pointing to a component that the failed read then frees.
void TReader::ResolveFixups() {
  std::vector<TObject*> Targets;
  for (const TFixup& Fixup : FFixups) {
    FTokens.SetContext(Fixup.Context);
    const std::string& Name = Fixup.Name.Text;
    TComponent* Target = nullptr;
    // The word nil leaves Target null, which clears the reference; IsComponentName keeps any
    // stored component from bearing that name.
    if (Name != "nil") {
      bool IsRoot = Name == FStoredRootName || Name == FRoot->Name();
      Target = IsRoot ? FRoot : FRoot->FindComponent(Name);
      if (!Target) FTokens.Fail(Fixup.Name, "unknown component " + Name);
      if (!Target->InheritsFrom(Fixup.Prop->PropClass))
        FTokens.Fail(Fixup.Name, Name + " is not a " + Fixup.Prop->PropClass->Name);
    }
    // Null targets are stored too, since the second loop pairs Targets with FFixups by index.
    Targets.push_back(Target);
  }
  for (std::size_t I = 0; I < FFixups.size(); ++I) {
    FTokens.SetContext(FFixups[I].Context);
    SetLast(FFixups[I].Name);
    AsReadError([&] { FFixups[I].Prop->Set(FFixups[I].Instance, Targets[I]); });
  }
}

// A field whose component the form does not contain is set to null, whatever it held before.
void TReader::BindFields() {
  for (const TPropInfo* Prop : GetPropList(FRoot->ClassType()))
    if (Prop->IsField) Prop->Set(FRoot, static_cast<TObject*>(FRoot->FindComponent(Prop->Name)));
}

void TReader::FinishLoading() {
  // Reading is switched off everywhere before the first Loaded, so that a Loaded which looks at
  // another component of the form does not find it still reading. Loaded then runs in creation
  // order, an enclosing object before its nested ones, and for the root last.
  for (const TCreated& Created : FCreated)
    Created.Component->SetReading(false);
  FRoot->SetReading(false);
  for (const TCreated& Created : FCreated) {
    FTokens.SetContext(ObjectContext(Created.Component->Name()));
    SetLast(Created.Header);
    AsReadError([&] { Created.Component->Loaded(); });
  }
  FTokens.SetContext(ObjectContext(FRoot->Name()));
  AsReadError([&] { FRoot->Loaded(); });
}

// Each step has its own handler: one failure must not stop the rest of the cleanup, and an
// exception leaving a noexcept function would end the program.
void TReader::Undo() noexcept {
  auto Made = [this](TObject* Object) {
    return std::any_of(FCreated.begin(), FCreated.end(),
                       [&](const TCreated& C) { return C.Component == Object; });
  };
  // The root's published references and fields must not be left pointing to what is freed.
  for (const TPropInfo* Prop : GetPropList(FRoot->ClassType())) {
    if (Prop->Kind != TPropKind::pkClass || !Prop->Set) continue;
    try {
      // Only references to components of this read are cleared; one to an object that existed
      // before keeps its value. This must come before the components are freed.
      if (Made(std::get<TObject*>(Prop->Get(FRoot))))
        Prop->Set(FRoot, static_cast<TObject*>(nullptr));
    } catch (...) {
    }
  }
  // Last created goes first, so nested objects are freed before the one enclosing them.
  for (auto It = FCreated.rbegin(); It != FCreated.rend(); ++It) {
    try {
      Free(It->Component);
    } catch (...) {
    }
  }
  FCreated.clear();
  FFixups.clear();
  FRoot->SetLoading(false);
  FRoot->SetReading(false);
  try {
    if (FRootRenamed) FRoot->SetName("");
  } catch (...) {
  }
  // The entries of FUndoParts are undone after this, when Root() is already null.
  FRoot = nullptr;
}

void TComponent::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // One flag serves both properties, so they are stored together or not at all: a position of 0,
  // 40 writes Left = 0 as well as Top = 40, while 0, 0 writes neither.
  bool HasPosition = FDesignLeft != 0 || FDesignTop != 0;
  Filer->DefineProperty("Left", TReaderProc::Of<&TComponent::ReadDesignLeft>(this),
                        TWriterProc::Of<&TComponent::WriteDesignLeft>(this), HasPosition);
  Filer->DefineProperty("Top", TReaderProc::Of<&TComponent::ReadDesignTop>(this),
                        TWriterProc::Of<&TComponent::WriteDesignTop>(this), HasPosition);
}

void TComponent::ReadDesignLeft(TReader* Reader) {
  FDesignLeft = Reader->ReadInteger();
}
void TComponent::ReadDesignTop(TReader* Reader) {
  FDesignTop = Reader->ReadInteger();
}
void TComponent::WriteDesignLeft(TWriter* Writer) {
  Writer->WriteInteger(FDesignLeft);
}
void TComponent::WriteDesignTop(TWriter* Writer) {
  Writer->WriteInteger(FDesignTop);
}

} // namespace QnHost
