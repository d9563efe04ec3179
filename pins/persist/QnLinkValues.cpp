/*
 * Translates pin links between their stored text and live pins. The Read functions turn a stored
 * value into names, FindLinkedPin and FindAfterPin turn names into pins through the registry, and
 * the Write functions produce the text the readers take, so a change to one side needs the same
 * change on the other. State links are stored by link name and joined by it in JoinStoredState.
 * Lookups and joins tell the load session which pins and links they are about to affect, so that a
 * failed read can be undone.
 */
#include "pins/persist/internal/QnLinkValues.h"

#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnLoadSession.h"
#include "pins/state/QnStateDispatcher.h"

#include "host/classes/FormTokenizer.h"

using namespace QnHost;

// True, False and nil have value kinds of their own, so a name spelled like one of them would be
// missed by a test for vaIdent alone.
bool NextIsIdent(TReader* Reader) {
  switch (Reader->NextValue()) {
  case vaIdent:
  case vaTrue:
  case vaFalse:
  case vaNil:
    return true;
  default:
    return false;
  }
}

void ReadStoredIdent(TReader* Reader, TQnStoredPinRef& Ref) {
  Ref.IdentName = Reader->ReadIdent();
  // Asked before the next value is read, so that the position belongs to this name; the load
  // report shows it.
  Ref.Line = Reader->Line();
  Ref.Column = Reader->Column();
}

// Takes Ident alone or ( Ident [AfterIdent] ['Display'] ). From ( Form1.In1 Form1.In0 ) it gets
// IdentName Form1.In1 and AfterName Form1.In0, and DisplayName falls back to Form1.In1.
TQnStoredPinRef ReadSinkPinRef(TReader* Reader) {
  TQnStoredPinRef Ref;
  if (Reader->NextValue() != vaList) {
    ReadStoredIdent(Reader, Ref);
    Ref.DisplayName = Ref.IdentName;
    return Ref;
  }
  Reader->ReadListBegin();
  ReadStoredIdent(Reader, Ref);
  if (NextIsIdent(Reader)) Ref.AfterName = Reader->ReadIdent();
  Ref.DisplayName = Reader->NextValue() == vaString ? Reader->ReadString() : Ref.IdentName;
  Reader->ReadListEnd();
  return Ref;
}

namespace {
// Ident, or ( Ident 'Display' ).
void ReadNamePair(TReader* Reader, TQnStoredPinRef& Ref) {
  if (Reader->NextValue() == vaList) {
    Reader->ReadListBegin();
    ReadStoredIdent(Reader, Ref);
    Ref.DisplayName = Reader->ReadString();
    Reader->ReadListEnd();
  } else {
    ReadStoredIdent(Reader, Ref);
    Ref.DisplayName = Ref.IdentName;
  }
}
} // namespace

TQnStoredPinRef ReadSourcePinRef(TReader* Reader) {
  TQnStoredPinRef Ref;
  if (Reader->NextValue() != vaList) {
    ReadNamePair(Reader, Ref);
    return Ref;
  }
  Reader->ReadListBegin();
  // A second list right after the first marks the form with an after-pin: ( ( ( Form1.Out1
  // 'Form1.Out 1' ) Form1.In0 ) ) gives AfterName Form1.In0. Otherwise the list is a plain ( Ident
  // 'Display' ).
  if (Reader->NextValue() == vaList) {
    Reader->ReadListBegin();
    ReadNamePair(Reader, Ref);
    Ref.AfterName = Reader->ReadIdent();
    Reader->ReadListEnd();
  } else {
    ReadStoredIdent(Reader, Ref);
    Ref.DisplayName = Reader->ReadString();
  }
  Reader->ReadListEnd();
  return Ref;
}

// Returns only the link's name. The member entries are read and dropped, but they must be consumed
// to the last value so that the reader stands behind the whole property afterwards.
std::string ReadStateValue(TReader* Reader) {
  if (Reader->NextValue() != vaList) return Reader->ReadString();
  Reader->ReadListBegin();
  std::string LinkName = Reader->ReadString();
  while (!Reader->EndOfList()) {
    if (Reader->NextValue() != vaList) {
      Reader->ReadIdent();
      continue;
    }
    Reader->ReadListBegin();
    Reader->ReadIdent();
    if (NextIsIdent(Reader)) Reader->ReadIdent();
    for (int Strings = 0; Strings < 2 && Reader->NextValue() == vaString; ++Strings)
      Reader->ReadString();
    Reader->ReadListEnd();
  }
  Reader->ReadListEnd();
  return LinkName;
}

namespace {
// A link is stored by the names of its pins, which begin with their form's and component's names:
// a pin of a component (or form) without a name cannot be named.
void CheckNamed(TQnBasicPin* APin) {
  TComponent* Owner = APin->GetOwner();
  if (!Owner) return;
  TComponent* Root = RootComponent(Owner);
  // The owner is looked at before its root, so when both lack a name the message asks for the
  // owner's first.
  TComponent* Unnamed = Owner->Name().empty()          ? Owner
                        : Root && Root->Name().empty() ? Root
                                                       : nullptr;
  if (!Unnamed) return;
  const std::string Whose = Unnamed->Owner() && !Unnamed->Owner()->Name().empty()
                                ? " owned by " + Unnamed->Owner()->Name()
                                : std::string(Unnamed == Root ? " (the form)" : " without owner");
  // The exception type matters: the load session catches EWriteError while noting a pin's links
  // and leaves out just that property.
  throw EWriteError("Cannot store a link to the pin " + APin->GetName() + " of a " +
                    Owner->ClassName() + ": the " + Unnamed->ClassName() + Whose +
                    " has no name. Give it a Name before saving the form.");
}

// Ident alone when the two names are the same, else ( Ident 'Display' ); with an after-pin,
// ( Ident AfterIdent ['Display'] ).
void WritePinNames(TWriter* Writer, TQnBasicPin* APin, TQnBasicPin* AfterPin = nullptr) {
  // Both pins are checked before the first write, so a refusal here leaves no half-written list
  // from this function.
  CheckNamed(APin);
  if (AfterPin) CheckNamed(AfterPin);
  const std::string Ident = APin->GetFullIdentName(true);
  const std::string Display = APin->GetFullName(true);
  if (Ident == Display && !AfterPin) {
    Writer->WriteIdent(Ident);
    return;
  }
  Writer->WriteListBegin();
  Writer->WriteIdent(Ident);
  if (AfterPin) Writer->WriteIdent(AfterPin->GetFullIdentName(true));
  if (Ident != Display) Writer->WriteString(Display);
  Writer->WriteListEnd();
}
} // namespace

void WriteSinkPinRef(TWriter* Writer, TQnBasicPin* Sink, TQnBasicPin* AfterPin) {
  WritePinNames(Writer, Sink, AfterPin);
}

void WriteSourcePinRef(TWriter* Writer, TQnBasicPin* Source, TQnBasicPin* AfterPin) {
  if (!AfterPin) {
    WritePinNames(Writer, Source);
    return;
  }
  // WritePinNames below is given only Source, so the after-pin needs its own check.
  CheckNamed(AfterPin);
  Writer->WriteListBegin();
  Writer->WriteListBegin();
  WritePinNames(Writer, Source);
  Writer->WriteIdent(AfterPin->GetFullIdentName(true));
  Writer->WriteListEnd();
  Writer->WriteListEnd();
}

void WriteStateValue(TWriter* Writer, TQnBasicPin* APin) {
  TQnStateDispatcher* Link = APin->GetConnectedDispatcher(0);
  if (!Link) return;
  const std::string RootName = APin->GetRootName();
  TComponent* Root = RootComponent(APin->GetOwner());
  // A writer without a root only records the links, as the load session does, and must leave the
  // saved-form record untouched.
  const bool Saving = Writer->Root() != nullptr;
  if (Saving && Link->CountSaved() == 0) Link->ClearSavedForms();
  // Has to be worked out before MarkFormSaved below, which would make this form count as saved
  // already. The members are thus listed by the first pin of a form that writes the link, and
  // later ones write the name alone.
  const bool Long = (!Root || !Link->IsFormSaved(Root)) && Link->IsCrosForm();
  if (Saving) {
    // Once every member has written the link, the record starts afresh for the next save.
    Link->MarkFormSaved(Root);
    if (Link->CountSaved() >= Link->GetPinCount()) Link->ClearSavedForms();
  }
  if (!Long) {
    Writer->WriteString(Link->Name());
    return;
  }
  Writer->WriteListBegin();
  Writer->WriteString(Link->Name());
  // Members of this pin's own form are left out; only those under another root name are listed.
  for (int I = 0; I < Link->GetPinCount(); ++I)
    if (TQnBasicPin* Member = Link->GetPin(I); Member->GetRootName() != RootName)
      WritePinNames(Writer, Member);
  Writer->WriteListEnd();
}

void CheckStorablePath(const std::string& Path) {
  if (!IsIdent(Path))
    throw Exception("the pin " + Path +
                    " cannot keep stored links: its form or its component has no name; give them "
                    "names first");
}

// The names are taken by value because AdjustLoadedName changes them in place.
TQnBasicPin* FindLinkedPin(TQnBasicPin* APin, TQnPinType AType, std::string IdentName,
                           std::string DisplayName) {
  APin->AdjustLoadedName(IdentName);
  APin->AdjustLoadedName(DisplayName);
  return FindOrMakePin(APin->GetRoot(), AType, IdentName, DisplayName, APin->GetFullName(true));
}

TQnBasicPin* FindOrMakePin(TComponent* ARoot, TQnPinType AType, const std::string& IdentName,
                           const std::string& DisplayName, const std::string& CreatedFrom) {
  TQnInternalPinList* Registry = QnPinRegistry();
  if (!Registry) return nullptr;
  TQnBasicPin* Found = Registry->GetByNameCreate(ARoot, AType, IdentName, DisplayName, CreatedFrom);
  // Notes the pin's present links before the caller connects it; after that the old state could no
  // longer be recorded.
  TQnLoadSession::Touch(Found);
  return Found;
}

TQnBasicPin* FindAfterPin(TQnBasicPin* APin, const TQnStoredPinRef& Ref) {
  // Only an ident is stored for an after-pin, so it serves as display name too.
  return Ref.AfterName.empty() ? nullptr
                               : FindLinkedPin(APin, ptSink, Ref.AfterName, Ref.AfterName);
}

void JoinStoredState(TQnBasicPin* APin, const std::string& LinkName) {
  TQnStateDispatcher* Current = APin->GetConnectedDispatcher(0);
  if (Current && Current->Name() != LinkName) {
    // Noted before the pin leaves, while the link still has its members to record. A pin already
    // in a link of the stored name skips this and stays joined.
    TQnLoadSession::TouchLink(Current);
    // Only the state link is left: a sink keeps its source.
    APin->TQnBasicPin::Disconnect();
  }
  // The members of the link about to be joined are noted as well, before the join changes it.
  TQnLoadSession::TouchLink(TQnStateDispatcher::GetByName(LinkName, APin->IsDesigning()));
  APin->JoinStateByName(LinkName);
}
