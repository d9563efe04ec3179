// The connection properties of pins in the form stream: "Form" and "State" of every pin,
// "SinkPins" of source pins, "SourcePin" and "StateConverter" of sink pins; and the placeholders
// a pin takes over before it reads them.
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/links/internal/QnPinRegistry.h"
#include "pins/persist/internal/QnLinkValues.h"
#include "pins/persist/internal/QnLoadSession.h"
#include "pins/persist/internal/QnPinLookup.h"
#include "pins/persist/internal/QnStoredLinks.h"
#include "pins/persist/internal/QnUnloadedPin.h"
#include "pins/state/QnStateDispatcher.h"

#include "host/system/Guid.h"

#include <vector>

using namespace QnHost;

// The placeholders are taken over before the stored value is joined, so links that other pins
// recorded for this pin are already its own when JoinStoredState runs. The value is read from the
// stream only at that last step, under the write section.
void TQnBasicPin::ReadState(TReader* Reader) {
  TQnLoadSession::Enter(Reader, this);
  CheckStorablePath(GetFullIdentName(true));
  auto Section = WriteSection();
  ResolvePlaceholders();
  JoinStoredState(this, ReadStateValue(Reader));
}

void TQnBasicPin::WriteState(TWriter* Writer) {
  auto Section = ReadSection();
  WriteStateValue(Writer, this);
}

// Form is defined ahead of State, so a writer emits the form name first and ReadForm has filled
// FLoadFormName before the state value is read.
void TQnPin::DefineProperties(TFiler* Filer) {
  TQnBasicPin::DefineProperties(Filer);
  Filer->DefineProperty("Form", TReaderProc::Of<&TQnPin::ReadForm>(this),
                        TWriterProc::Of<&TQnPin::WriteForm>(this), HasLinksToStore());
  Filer->DefineProperty("State", TReaderProc::Of<&TQnPin::ReadState>(this),
                        TWriterProc::Of<&TQnPin::WriteState>(this), HasStateToStore());
}

void TQnPin::ReadForm(TReader* Reader) {
  TQnLoadSession::Enter(Reader, this);
  std::string Name = Reader->ReadIdent();
  auto Section = WriteSection();
  FLoadFormName = Name;
}

// A pin whose owner has no root component still writes a value, an empty name, because the
// property needs one once it is defined as stored.
void TQnPin::WriteForm(TWriter* Writer) {
  TComponent* Root = RootComponent(FOwner);
  Writer->WriteIdent(Root ? Root->Name() : std::string());
}

void TQnPin::ResolvePlaceholders() {
  TQnBasicPinList* Placeholders = QnPlaceholderList();
  if (!Placeholders) return;
  try {
    const std::string Name = GetFullName(true);
    // One pin can have several placeholders, since one stored link may name it with the form and
    // another without, such as Form1.Mixer.Input and Mixer.Input. Each pass hands over one of
    // them, and the loop ends when neither spelling finds a placeholder. It relies on
    // PopulatePinAndDestroy taking the placeholder out of the list; otherwise the same one would
    // be found again.
    for (;;) {
      TQnBasicPin* Found = Placeholders->GetByIdentName(GetRoot(), Name);
      if (!Found) Found = Placeholders->GetByIdentName(GetRoot(), WithoutRootPart(Name));
      auto* Placeholder = ObjectAs<TQnUnloadedPin>(Found);
      if (!Placeholder) return;
      Placeholder->PopulatePinAndDestroy(this);
    }
  } catch (...) {
    // A link that cannot be handed over stays with its placeholder; the reader goes on.
  }
}

void TQnSourcePin::DefineProperties(TFiler* Filer) {
  TQnStreamPin::DefineProperties(Filer);
  Filer->DefineProperty("SinkPins", TReaderProc::Of<&TQnSourcePin::ReadLinks>(this),
                        TWriterProc::Of<&TQnSourcePin::WriteSinkPins>(this), HasSinkPinsToStore());
}

void TQnSourcePin::ReadLinks(TReader* Reader) {
  TQnLoadSession::Enter(Reader, this);
  CheckStorablePath(GetFullIdentName(true));
  // Held from the takeover of placeholders to the final ordering, so another thread that takes the
  // section does not meet a half-read sink list.
  auto Section = WriteSection();
  ResolvePlaceholders();
  std::vector<TQnBasicPin*> Stored;
  Reader->ReadListBegin();
  while (!Reader->EndOfList()) {
    const TQnStoredPinRef Ref = ReadSinkPinRef(Reader);
    TQnBasicPin* After = FindAfterPin(this, Ref);
    TQnBasicPin* Sink = FindLinkedPin(this, ptSink, Ref.IdentName, Ref.DisplayName);
    // The connection is made while the arguments are evaluated, so the note receives its outcome.
    // A link that returns false is noted as such and the loop goes on with the next entry.
    QnNoteStoredLink(Reader, this, "SinkPins", Ref, Sink, After, ConnectSinkAfter(Sink, After));
    Stored.push_back(Sink);
  }
  Reader->ReadListEnd();
  // Sinks that linked before this list was read (through the placeholder this pin took over)
  // came in the order they were read; the stored order is the list's.
  OrderSinksAsStored(Stored);
}

// Moves the stored sinks to the front in stored order and leaves the others behind them. With
// sinks C, A, B and stored A, B, A moves from 1 to 0, giving A, C, B; then B moves from 2 to 1,
// giving A, B, C.
void TQnSourcePin::OrderSinksAsStored(const std::vector<TQnBasicPin*>& Stored) {
  // ReadLinks calls this with the section already held, so the section must be re-entrant.
  auto Section = WriteSection();
  int Next = 0;
  bool Moved = false;
  for (TQnBasicPin* Sink : Stored)
    if (const int At = FSinkPins.IndexOfPin(Sink); At >= Next) {
      Moved = Moved || At != Next;
      FSinkPins.Move(At, Next++);
    }
  // A list already in stored order returns here, with no change recorded and the order not marked
  // dirty.
  if (!Moved) return;
  RecordsChanged();
  FOrderDirty.store(true, std::memory_order_relaxed);
}

// Entries go out in FSinkPins order, which is the order OrderSinksAsStored restores on reading.
void TQnSourcePin::WriteSinkPins(TWriter* Writer) {
  auto Section = ReadSection();
  Writer->WriteListBegin();
  for (int I = 0; I < FSinkPins.Count(); ++I)
    WriteSinkPinRef(Writer, FSinkPins[I]->RealPin, FSinkPins[I]->NotifyAfterPin);
  Writer->WriteListEnd();
}

void TQnSinkPin::DefineProperties(TFiler* Filer) {
  TQnStreamPin::DefineProperties(Filer);
  Filer->DefineProperty("SourcePin", TReaderProc::Of<&TQnSinkPin::ReadLinks>(this),
                        TWriterProc::Of<&TQnSinkPin::WriteSourcePin>(this), HasSourcePinToStore());
  Filer->DefineProperty("StateConverter", TReaderProc::Of<&TQnSinkPin::ReadStateConverter>(this),
                        TWriterProc::Of<&TQnSinkPin::WriteStateConverter>(this),
                        HasStateConverter());
}

// A sink has a single source, so one reference is read instead of a list and no ordering step
// follows.
void TQnSinkPin::ReadLinks(TReader* Reader) {
  TQnLoadSession::Enter(Reader, this);
  CheckStorablePath(GetFullIdentName(true));
  auto Section = WriteSection();
  ResolvePlaceholders();
  const TQnStoredPinRef Ref = ReadSourcePinRef(Reader);
  TQnBasicPin* After = FindAfterPin(this, Ref);
  TQnBasicPin* Source = FindLinkedPin(this, ptSource, Ref.IdentName, Ref.DisplayName);
  QnNoteStoredLink(Reader, this, "SourcePin", Ref, Source, After, ConnectAfter(Source, After));
}

void TQnSinkPin::WriteSourcePin(TWriter* Writer) {
  auto Section = ReadSection();
  // Without a source nothing at all is written, so callers ask HasSourcePinToStore first. The
  // after-pin is asked of the source, which keeps the serving order of its sinks.
  if (FRealSourcePin)
    WriteSourcePinRef(Writer, FRealSourcePin, FRealSourcePin->GetNotifyAfterPin(this));
}

// The value is a list of three: state link name, input type, output type, in the order
// WriteStateConverter writes them. The converter is put between the state link and this pin: its
// output feeds this pin and its input pin joins the link.
void TQnSinkPin::ReadStateConverter(TReader* Reader) {
  TQnLoadSession::Enter(Reader, this);
  CheckStorablePath(GetFullIdentName(true));
  auto Section = WriteSection();
  ResolvePlaceholders();
  Reader->ReadListBegin();
  const std::string LinkName = ReadStateValue(Reader);
  const TGUID InputID = StringToGUID(Reader->ReadString());
  const TGUID OutputID = StringToGUID(Reader->ReadString());
  // The whole value is consumed before the converter class is looked up, so an unregistered pair
  // throws with the reader already past the list.
  Reader->ReadListEnd();
  TQnFormatConverterClass ConverterClass = GetTypeConverterClass(InputID, OutputID);
  if (!ConverterClass)
    throw Exception("no format converter is registered from " + DataTypeText(InputID) + " to " +
                    DataTypeText(OutputID));

  TQnFormatConverter* Converter = TQnFormatConverter::Create(ConverterClass);
  try {
    if (!Converter->OutputPin()->ConnectAfter(this, nullptr))
      throw Exception("the format converter from " + DataTypeText(InputID) + " to " +
                      DataTypeText(OutputID) + " cannot feed " + GetFullName(true));
  } catch (...) {
    // No dispatcher has adopted the converter yet, so a refused or failed connection has to free
    // it here before the exception goes on.
    Free(Converter);
    throw;
  }
  // Looked up before GetByNameCreate, so the session is given the link as it stood before this pin
  // joined, not one created by the next line.
  TQnLoadSession::TouchLink(TQnStateDispatcher::GetByName(LinkName, IsDesigning()));
  TQnStateDispatcher* Link = TQnStateDispatcher::GetByNameCreate(this, LinkName, IsDesigning());
  TQnSinkPin* Input = Converter->InputPin();
  // This pin and the converter's input share one dispatcher. StateLinkJoined comes last, once the
  // dispatcher has both the pins and the converter.
  FDispatcher = Link;
  Input->FDispatcher = Link;
  Link->AddPin(Input, this);
  Link->AdoptFormatConverter(Converter);
  StateLinkJoined();
}

namespace {
// The input type a stored converter names: the one it takes now, or, where the state link gives
// it none (it has no other member yet), the one its class is registered for, so that the stored
// pair still names the converter.
TGUID StoredInputType(TQnFormatConverter* Converter, const TGUID& OutputID) {
  const TGUID Current = Converter->InputPin()->GetDownStreamID();
  // This is the same lookup ReadStateConverter makes, so the current type is kept only if the
  // stored pair would lead back to this class.
  if (GetTypeConverterClass(Current, OutputID) == Converter->ClassType()) return Current;
  const TList<TQnTypeConverterEntry>& Table = TypeConverterTable();
  // The first table entry with this class and output wins, so a class registered for several
  // inputs is stored under the earliest.
  for (int I = 0; I < Table.Count(); ++I)
    if (Table[I].ConverterClass == Converter->ClassType() && Table[I].OutputID == OutputID)
      return Table[I].InputID;
  return Current;
}
} // namespace

void TQnSinkPin::WriteStateConverter(TWriter* Writer) {
  auto Section = ReadSection();
  // A converter is recognised by its output pin feeding this sink: the owner of the connected
  // source pin is then the converter, and any other owner gives null and nothing is written.
  TQnFormatConverter* Converter =
      FConnectionSourcePin ? ObjectAs<TQnFormatConverter>(FConnectionSourcePin->GetOwner())
                           : nullptr;
  if (!FDispatcher || !Converter) return;
  Writer->WriteListBegin();
  WriteStateValue(Writer, this);
  // The output type is fetched first because StoredInputType needs it to search the table, yet it
  // is written last to match the reading order.
  const TGUID OutputID = Converter->OutputPin()->GetPrimaryConnectionID();
  Writer->WriteString(DataTypeText(StoredInputType(Converter, OutputID)));
  Writer->WriteString(DataTypeText(OutputID));
  Writer->WriteListEnd();
}
