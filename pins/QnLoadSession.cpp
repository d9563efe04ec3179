#include "pins/QnLoadSession.h"

#include "pins/QnFormatConverter.h"
#include "pins/QnLinkValues.h"
#include "pins/QnPinList.h"
#include "pins/QnPinRegistry.h"
#include "pins/QnStateDispatcher.h"
#include "pins/QnUnit.h"
#include "pins/QnUnloadedPin.h"

#include "host/classes/Writer.h"

#include <algorithm>
#include <memory>

namespace {
thread_local TQnLoadSession* GInnermost = nullptr;

bool IsRegistered(TQnBasicPinList* (*List)(), const TQnBasicPin* APin) {
  TQnCriticalSectionGuard Registry(QnRegistrySection());
  TQnBasicPinList* Pins = List();
  return Pins && Pins->IndexOf(APin) >= 0;
}

TQnBasicPinList* Registry() { return QnPinRegistry(); }

bool IsStateProperty(const std::string& Name) {
  return Name == "State" || Name == "StateConverter";
}

// The state link a stored "State" or "StateConverter" value names.
std::string StoredStateLink(const std::string& Name, const std::string& Value) {
  TReader Reader(Value);
  if (Name == "StateConverter") Reader.ReadListBegin();
  return ReadStateValue(&Reader);
}
} // namespace

void TQnLoadSession::Enter(TReader* Reader, TQnBasicPin* AReadingPin) {
  if (!Reader || !Reader->Root()) return;
  TQnLoadSession* Session = GInnermost;
  while (Session && Session->FReader != Reader)
    Session = Session->FOuter;
  if (!Session) {
    auto Made = std::make_unique<TQnLoadSession>(Reader, GInnermost);
    Session = Made.get();
    Reader->AddUndoPart(std::move(Made));
  }
  if (AReadingPin && !Session->FRestoring) Session->Note(AReadingPin, true);
}

TQnLoadSession* TQnLoadSession::Active() {
  return GInnermost && !GInnermost->FRestoring ? GInnermost : nullptr;
}

void TQnLoadSession::Touch(TQnBasicPin* APin, bool Reading) {
  if (TQnLoadSession* Session = Active()) Session->Note(APin, Reading);
}

void TQnLoadSession::TouchLink(TQnStateDispatcher* ALink) {
  if (TQnLoadSession* Session = Active()) Session->NoteLink(ALink);
}

void TQnLoadSession::PlaceholderMade(TQnUnloadedPin* APlaceholder) {
  if (TQnLoadSession* Session = Active()) Session->FPlaceholders.push_back(APlaceholder);
}

void TQnLoadSession::ListEntryMade(TQnPinList* AList, TQnUnloadedPin* APlaceholder) {
  if (TQnLoadSession* Session = Active(); Session && !Session->MadeByRead(AList->Owner()))
    Session->FListEntries.push_back({AList, APlaceholder});
}

TQnLoadSession::TQnLoadSession(TReader* AReader, TQnLoadSession* AOuter)
    : FReader(AReader), FRoot(AReader->Root()), FOuter(AOuter) {
  GInnermost = this;
}

TQnLoadSession::~TQnLoadSession() {
  TQnLoadSession** Link = &GInnermost;
  while (*Link && *Link != this)
    Link = &(*Link)->FOuter;
  if (*Link) *Link = FOuter;
}

// Components the read made carry the loading flag until their Loaded has run; the root that is
// read into carries it too but was there before.
bool TQnLoadSession::MadeByRead(TComponent* AComponent) const {
  for (TComponent* C = AComponent; C && C != FRoot; C = C->Owner())
    if (C->IsLoading()) return true;
  return false;
}

// Placeholders are never noted (those the read made are freed), and neither are pins without an
// owner or the pins of format converters, which no stored link names.
bool TQnLoadSession::MadeByRead(TQnBasicPin* APin) const {
  TComponent* Owner = APin->GetOwner();
  return !Owner || IsUnloadedPin(APin) || ObjectAs<TQnFormatConverter>(Owner) ||
         MadeByRead(Owner);
}

void TQnLoadSession::Note(TQnBasicPin* APin, bool Reading) {
  if (!APin || MadeByRead(APin)) return;
  for (TPinLinks& Noted : FPins)
    if (Noted.Pin == APin) {
      Noted.Reading = Noted.Reading || Reading;
      return;
    }
  // The pin's connection properties as it would write them; a writer that writes no root keeps
  // the state links' saved-form record as it is.
  struct TRecorder : TFiler {
    std::vector<TStoredProperty> Properties;
    void DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData,
                        bool HasData) override {
      if (!HasData || !WriteData) return;
      TWriter Writer;
      WriteData(&Writer);
      Properties.push_back({Name, Writer.Text()});
    }
  } Recorder;
  APin->DefineProperties(&Recorder);
  std::string LoadFormName;
  {
    auto Section = APin->ReadSection();
    LoadFormName = APin->FLoadFormName;
  }
  FPins.push_back({APin, Reading, std::move(LoadFormName), std::move(Recorder.Properties)});
  NoteLink(APin->GetConnectedDispatcher(0));
}

// Members of a link that a pin of the read joins or leaves lose their link when it dissolves.
void TQnLoadSession::NoteLink(TQnStateDispatcher* ALink) {
  if (!ALink || std::find(FLinks.begin(), FLinks.end(), ALink) != FLinks.end()) return;
  FLinks.push_back(ALink);
  for (int I = 0; I < ALink->GetPinCount(); ++I)
    Note(ALink->GetPin(I), false);
}

void TQnLoadSession::Undo() noexcept {
  FRestoring = true;
  try {
    FreeMadePlaceholders();
  } catch (...) {
  }
  // Which noted pins are alive is settled before anything new is made, so that no pin made here
  // is taken for one that went.
  std::vector<const TPinLinks*> Alive;
  for (const TPinLinks& Noted : FPins)
    if (IsRegistered(Registry, Noted.Pin)) Alive.push_back(&Noted);
  for (const TPinLinks* Noted : Alive)
    if (Noted->Reading) try {
        Noted->Pin->Disconnect();
      } catch (...) {
      }
  for (const TPinLinks* Noted : Alive)
    try {
      RestoreLinks(*Noted);
    } catch (...) {
    }
}

void TQnLoadSession::FreeMadePlaceholders() {
  for (const TListEntry& Entry : FListEntries)
    if (IsRegistered(QnPlaceholderList, Entry.Placeholder)) Entry.List->Remove(Entry.Placeholder);
  for (TQnUnloadedPin* Placeholder : FPlaceholders)
    if (IsRegistered(QnPlaceholderList, Placeholder)) Free(Placeholder);
}

// Reads each noted property back; a state link the pin is still in is not joined again.
void TQnLoadSession::RestoreLinks(const TPinLinks& Links) {
  struct TRestorer : TFiler {
    TQnBasicPin* Pin;
    const std::vector<TStoredProperty>* Properties;
    void DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc,
                        bool) override {
      for (const TStoredProperty& Stored : *Properties) {
        if (Stored.Name != Name || !ReadData) continue;
        if (IsStateProperty(Name)) {
          TQnStateDispatcher* Link = Pin->GetConnectedDispatcher(0);
          if (Link && Link->Name() == StoredStateLink(Name, Stored.Value)) continue;
        }
        TReader Reader(Stored.Value);
        ReadData(&Reader);
      }
    }
  } Restorer;
  Restorer.Pin = Links.Pin;
  Restorer.Properties = &Links.Properties;
  Links.Pin->DefineProperties(&Restorer);
  auto Section = Links.Pin->WriteSection();
  Links.Pin->FLoadFormName = Links.LoadFormName;
}
