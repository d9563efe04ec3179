// The connection properties of pin lists in the form stream: the list's "Form", and "Pins", one
// entry per position with the links of the pin there; "PinsOwner" is read and ignored.
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/lists/QnPinList.h"
#include "pins/lists/QnPinListOwner.h"
#include "pins/persist/internal/QnLinkValues.h"
#include "pins/persist/internal/QnLoadSession.h"
#include "pins/persist/internal/QnStoredLinks.h"
#include "pins/persist/internal/QnUnloadedPin.h"

#include "host/system/SysUtils.h"

#include <vector>

using namespace QnHost;

namespace {
// One entry of "Pins" as stored: nil; a state value; references to the pins the position's pin
// is linked to (after Sinks, its sinks).
struct TStoredEntry {
  bool HasState = false;
  std::string StateLink;
  bool Sinks = false;
  std::vector<TQnStoredPinRef> Refs;
};

void ReadSinkList(TReader* Reader, TStoredEntry& Entry) {
  Entry.Sinks = true;
  Reader->ReadListBegin();
  while (!Reader->EndOfList())
    Entry.Refs.push_back(ReadSinkPinRef(Reader));
  Reader->ReadListEnd();
}

// Sinks and its list, or a bare name: the position's source (a sink, for a source pin).
void ReadNamedLinks(TReader* Reader, const std::string& Word, TStoredEntry& Entry) {
  if (Word == "Sinks")
    ReadSinkList(Reader, Entry);
  else
    Entry.Refs.push_back({Word, Word, {}, Reader->Line(), Reader->Column()});
}

// nil | SourcePin value | Sinks ( SinkPins entries ) | State ( StateValue [links] ) | Ident
TStoredEntry ReadStoredEntry(TReader* Reader) {
  TStoredEntry Entry;
  if (Reader->NextValue() == vaList) {
    Entry.Refs.push_back(ReadSourcePinRef(Reader));
    return Entry;
  }
  const std::string Word = Reader->ReadIdent();
  if (Word == "nil") return Entry;
  if (Word != "State") {
    ReadNamedLinks(Reader, Word, Entry);
    return Entry;
  }
  Entry.HasState = true;
  Reader->ReadListBegin();
  Entry.StateLink = ReadStateValue(Reader);
  if (Reader->NextValue() == vaList)
    Entry.Refs.push_back(ReadSourcePinRef(Reader));
  else if (NextIsIdent(Reader))
    ReadNamedLinks(Reader, Reader->ReadIdent(), Entry);
  Reader->ReadListEnd();
  return Entry;
}

bool IsEmpty(const TStoredEntry& Entry) {
  return !Entry.HasState && Entry.Refs.empty();
}

// What kind of pin a position beyond the list's entries is taken to be.
TQnPinType StoredPinType(const TStoredEntry& Entry) {
  if (Entry.Sinks) return ptSource;
  return Entry.Refs.empty() ? ptState : ptSink;
}

// A placeholder made as a source where the entry gives a sink, or as a sink where it gives a
// source.
bool OtherDirection(TQnUnloadedPin* Placeholder, TQnPinType EntryType) {
  const TQnPinType Made = Placeholder->GetPinType();
  return Made != EntryType && Made != ptState && EntryType != ptState;
}

// A placeholder that a stored link made under other names than the list gives its position (a
// display name of the link's own): the entry takes the list's names, so that what the position
// is called does not hang on which stored text named it first.
bool NamedOtherwise(TQnUnloadedPin* Placeholder, const std::string& PositionName) {
  return Placeholder->GetFullIdentName(true) != PositionName ||
         Placeholder->GetFullName(true) != PositionName;
}

// What linking a position by stored names did: the position's pin, the pins the names gave, and
// whether the link was made.
struct TStoredLinkMade {
  TQnBasicPin* Pin = nullptr;
  TQnBasicPin* Other = nullptr;
  TQnBasicPin* After = nullptr;
  bool Linked = false;
};

// Links the pin at Index (as PinAt finds it) to the pin Ref names, or to a placeholder of kind
// OtherType made for it; with an after-pin name, to be served after that pin.
TStoredLinkMade LinkByStoredNames(TQnPinList* List, int Index, TQnPinType PinType,
                                  const TQnStoredPinRef& Ref, TQnPinType OtherType) {
  auto Section = List->WriteSection();
  TStoredLinkMade Made;
  Made.Pin = List->PinAt(Index, PinType);
  if (!Made.Pin) return Made;
  std::string Display = Ref.DisplayName;
  std::string Ident = Ref.IdentName;
  List->AdjustLoadedName(Display);
  List->AdjustLoadedName(Ident);
  const std::string CreatedFrom = Made.Pin->GetFullName(true);
  Made.Other = FindOrMakePin(List->GetRoot(), OtherType, Ident, Display, CreatedFrom);
  if (Ref.AfterName.empty()) {
    Made.Linked = Made.Pin->Connect(Made.Other);
    return Made;
  }
  std::string After = Ref.AfterName;
  List->AdjustLoadedName(After);
  Made.After = FindOrMakePin(List->GetRoot(), ptSink, After, After, CreatedFrom);
  // Stored after-pins are applied as when a pin reads its own links.
  if (auto* Source = ObjectAs<TQnSourcePin>(Made.Pin))
    Made.Linked = Source->ConnectSinkAfter(Made.Other, Made.After);
  else
    Made.Linked = Made.Pin->ConnectAfter(Made.Other, Made.After);
  return Made;
}

// The ident name of the pin at a position of the list, root form included.
std::string PositionName(TQnPinList* List, int Index) {
  TComponent* Root = List->GetRoot();
  TComponent* Owner = List->Owner();
  return (Root ? Root->Name() : std::string()) + "." + (Owner ? Owner->Name() : std::string()) +
         "." + List->Name() + "._Pin" + IntToStr(Index);
}

// Links the pin at a position as its stored entry says.
void LinkStoredEntry(TReader* Reader, TQnPinList* List, int Index, const TStoredEntry& Entry) {
  if (IsEmpty(Entry)) return;
  CheckStorablePath(PositionName(List, Index));
  TQnBasicPin* Pin = List->PinAt(Index, StoredPinType(Entry));
  if (!Pin) return;
  if (Entry.HasState) {
    if (auto* Placeholder = ObjectAs<TQnUnloadedPin>(Pin))
      Placeholder->SetPendingStateLink(Entry.StateLink);
    else
      JoinStoredState(Pin, Entry.StateLink);
  }
  const TQnPinType OtherType = Entry.Sinks || Pin->GetPinType() == ptSource ? ptSink : ptSource;
  std::vector<TQnBasicPin*> Stored;
  for (const TQnStoredPinRef& Ref : Entry.Refs) {
    const TStoredLinkMade Made =
        LinkByStoredNames(List, Index, StoredPinType(Entry), Ref, OtherType);
    if (!Made.Pin) continue;
    QnNoteStoredLink(Reader, Made.Pin, "Pins", Ref, Made.Other, Made.After, Made.Linked);
    Stored.push_back(Made.Other);
  }
  // As a source reading "SinkPins": links made before, through placeholders, take the stored
  // order.
  if (auto* Source = ObjectAs<TQnSourcePin>(Pin))
    Source->OrderSinksAsStored(Stored);
  else if (auto* Placeholder = ObjectAs<TQnUnloadedPin>(Pin))
    Placeholder->OrderLinksAsStored(Stored);
}
} // namespace

void TQnPinList::DefineProperties(TFiler* Filer) {
  TQnObject::DefineProperties(Filer);
  // A root without a name has no form name to store, and its pins keep no stored links.
  TComponent* Root = GetRoot();
  Filer->DefineProperty("Form", TReaderProc::Of<&TQnPinList::ReadForm>(this),
                        TWriterProc::Of<&TQnPinList::WriteForm>(this),
                        Root && !Root->Name().empty());
  Filer->DefineProperty("Pins", TReaderProc::Of<&TQnPinList::ReadPins>(this),
                        TWriterProc::Of<&TQnPinList::WritePins>(this), HasPinsToStore());
  Filer->DefineProperty("PinsOwner", TReaderProc::Of<&TQnPinList::ReadPinsOwner>(this), nullptr,
                        false);
}

void TQnPinList::ReadForm(TReader* Reader) {
  TQnLoadSession::Enter(Reader);
  std::string Name = Reader->ReadIdent();
  auto Section = WriteSection();
  FLoadFormName = std::move(Name);
}

void TQnPinList::WriteForm(TWriter* Writer) {
  Writer->WriteIdent(GetRoot()->Name());
}

void TQnPinList::ReadPinsOwner(TReader* Reader) {
  Reader->ReadBoolean();
}

void TQnPinList::AdjustLoadedName(std::string& Name) {
  auto Section = ReadSection();
  const std::size_t Length = FLoadFormName.size();
  if (Length == 0 || Name.size() <= Length || Name.compare(0, Length, FLoadFormName) != 0 ||
      Name[Length] != '.')
    return;
  if (TComponent* Root = GetRoot()) Name.replace(0, Length, Root->Name());
}

void TQnPinList::ReadPins(TReader* Reader) {
  TQnLoadSession::Enter(Reader);
  auto Section = WriteSection();
  Reader->ReadListBegin();
  for (int Position = 0; !Reader->EndOfList(); ++Position)
    LinkStoredEntry(Reader, this, Position, ReadStoredEntry(Reader));
  Reader->ReadListEnd();
}

void TQnPinListOwner::ReadPins(TReader* Reader) {
  TQnLoadSession::Enter(Reader);
  auto Section = WriteSection();
  const int Existing = Count();
  Reader->ReadListBegin();
  for (int Position = 0; !Reader->EndOfList(); ++Position) {
    const TStoredEntry Entry = ReadStoredEntry(Reader);
    // Positions past the pins are made by the create callback, within the upper limit; without
    // a pin the entry is read and has no effect.
    if (Position >= Existing) {
      TQnPin* Made = FPinCreateFunction && Count() < FMaxPins ? FPinCreateFunction(this) : nullptr;
      if (!Made) continue;
      Add(Made);
    }
    LinkStoredEntry(Reader, this, Position, Entry);
  }
  Reader->ReadListEnd();
}

void TQnPinList::SetStoredCount(int Value) {
  if (Value > MaxStoredPositions)
    throw Exception("a pin list of " + IntToStr(Value) + " pins; a stored form may give a list " +
                    IntToStr(MaxStoredPositions) + " at most");
  SetCount(Value);
}

TQnBasicPin* TQnPinList::PinAt(int Index, TQnPinType PinType) {
  auto Section = WriteSection();
  TComponent* Root = GetRoot();
  if (Index < FPinsList.Count()) {
    TQnBasicPin* Pin = FPinsList[Index].Pin;
    if (!Pin) return nullptr;
    TQnLoadSession::Touch(Pin);
    // A placeholder left under the pin's names hands its links over; an entry of a list (such
    // as the same position of another instance of this form) stays with its list.
    TQnBasicPinList* Placeholders = QnPlaceholderList();
    TQnBasicPin* Found =
        Placeholders ? Placeholders->GetByIdentName(Root, Pin->GetFullIdentName(false)) : nullptr;
    if (!Found && Placeholders)
      Found = Placeholders->GetByDisplayName(Root, Pin->GetFullName(false));
    if (auto* Placeholder = ObjectAs<TQnUnloadedPin>(Found);
        Placeholder && Placeholder != Pin && !Placeholder->OwnedByList())
      Placeholder->PopulatePinAndDestroy(Pin);
    return Pin;
  }
  if (Index >= MaxStoredPositions)
    throw Exception("a pin list position beyond the " + IntToStr(MaxStoredPositions) +
                    " that a stored form may give a list");
  while (FPinsList.Count() <= Index) {
    std::string PinName = PositionName(this, FPinsList.Count());
    AdjustLoadedName(PinName);
    // A placeholder that waits for this position becomes its entry; one that is an entry
    // already (of this list or another) is never shared.
    auto* Placeholder =
        ObjectAs<TQnUnloadedPin>(FindOrMakePin(Root, PinType, PinName, PinName, PinName));
    TQnUnloadedPin* Waiting = nullptr;
    if (Placeholder && !Placeholder->OwnedByList() &&
        (OtherDirection(Placeholder, PinType) || NamedOtherwise(Placeholder, PinName)))
      Waiting = Placeholder;
    if (!Placeholder || Placeholder->OwnedByList() || Waiting)
      Placeholder = New<TQnUnloadedPin>(Root, PinType, PinName, PinName, PinName);
    TQnLoadSession::ListEntryMade(this, Placeholder);
    Add(Placeholder);
    // The entry says what the position holds: a placeholder that another pin's stored link made
    // for it as a pin of the other direction or under other names hands its links to the entry
    // as to a pin taking its place, and the links that the entry's kind refuses go.
    if (Waiting) Waiting->PopulatePinAndDestroy(Placeholder);
  }
  return FPinsList[Index].Pin;
}

void TQnPinList::LinkPinByName(int Index, TQnPinType PinType, const std::string& DisplayName,
                               const std::string& IdentName, TQnPinType OtherType,
                               const std::string& AfterName) {
  LinkByStoredNames(this, Index, PinType, {IdentName, DisplayName, AfterName}, OtherType);
}

namespace {
// The links of a pin's position, beside its state link or alone; false when it has none.
bool WritePinLinks(TWriter* Writer, TQnBasicPin* Pin) {
  auto* Source = ObjectAs<TQnSourcePin>(Pin);
  auto* Sink = ObjectAs<TQnSinkPin>(Pin);
  if (Sink && Sink->HasSourcePinToStore()) {
    Sink->WriteSourcePin(Writer);
  } else if (Source && Source->HasSinkPinsToStore()) {
    Writer->WriteIdent("Sinks");
    Source->WriteSinkPins(Writer);
  } else {
    return false;
  }
  return true;
}

void WritePinEntry(TWriter* Writer, TQnBasicPin* Pin) {
  if (Pin && Pin->HasStateToStore()) {
    Writer->WriteIdent("State");
    Writer->WriteListBegin();
    Pin->WriteState(Writer);
    WritePinLinks(Writer, Pin);
    Writer->WriteListEnd();
  } else if (!Pin || !WritePinLinks(Writer, Pin)) {
    Writer->WriteIdent("nil");
  }
}

// The links a placeholder entry records for the pin still to come, written as that pin would
// write them: a sink its source (the last recorded, which it will keep), a source its sinks.
bool WritePlaceholderLinks(TWriter* Writer, TQnUnloadedPin* Placeholder) {
  const auto Links = Placeholder->RecordedLinks();
  if (Links.empty() || Placeholder->GetPinType() == ptState) return false;
  if (Placeholder->GetPinType() == ptSink) {
    WriteSourcePinRef(Writer, Links.back().first, Links.back().second);
    return true;
  }
  Writer->WriteIdent("Sinks");
  Writer->WriteListBegin();
  for (const auto& [Linked, After] : Links)
    WriteSinkPinRef(Writer, Linked, After);
  Writer->WriteListEnd();
  return true;
}

void WritePlaceholderEntry(TWriter* Writer, TQnUnloadedPin* Placeholder) {
  const std::string StateLink = Placeholder->PendingStateLink();
  if (!StateLink.empty()) {
    Writer->WriteIdent("State");
    Writer->WriteListBegin();
    Writer->WriteString(StateLink);
    WritePlaceholderLinks(Writer, Placeholder);
    Writer->WriteListEnd();
  } else if (!WritePlaceholderLinks(Writer, Placeholder)) {
    Writer->WriteIdent("nil");
  }
}

bool HasDataToStore(TQnBasicPin* Pin) {
  return Pin->IsConnected() || Pin->HasStateToStore();
}
} // namespace

// Every entry, placeholder entries included: those hold the stored links of positions whose pins
// are still to come. Trailing placeholders with nothing to store are left out, since reading
// would not make them again.
void TQnPinList::WritePins(TWriter* Writer) {
  auto Section = ReadSection();
  DropUnloadedPinsOnce();
  int End = FPinsList.Count();
  while (End > 0 && IsUnloadedPin(FPinsList[End - 1].Pin) &&
         !HasDataToStore(FPinsList[End - 1].Pin))
    --End;
  Writer->WriteListBegin();
  for (int I = 0; I < End; ++I) {
    TQnBasicPin* Pin = FPinsList[I].Pin;
    if (auto* Placeholder = ObjectAs<TQnUnloadedPin>(Pin))
      WritePlaceholderEntry(Writer, Placeholder);
    else
      WritePinEntry(Writer, Pin);
  }
  Writer->WriteListEnd();
}
