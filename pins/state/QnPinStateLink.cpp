// The state-link members of the pin: the data type it sends into its state link and the delivery
// to the link's members.
#include "pins/links/QnPin.h"

#include "pins/core/internal/QnDeliveryThreads.h"
#include "pins/links/QnSourcePin.h"
#include "pins/state/QnStateDispatcher.h"

using namespace QnHost;

void TQnPin::FindStateDataType(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                               TQnFormatConverterClass& ConverterClass, bool UseConverters,
                               TGUID& DataTypeID) {
  // This pin's section is held only while its own types are read, never while OtherPin answers:
  // a pin that joins a state link holds its own section while it asks a member to send to it.
  // The later a type was added, the earlier it is tried.
  TGUID Own;
  for (int I = OwnTypeCount() - 1; I >= 0; --I)
    if (OwnType(I, Own) && OtherPin->AcceptsDataType(Own)) {
      DataTypeID = Own;
      return;
    }
  if (UseConverters && OtherPin->GetPinType() == ptSink) {
    if (TQnStateDispatcher* Link = FDispatcher) {
      const TQnFormatConverterList& Converters = Link->FFormatConverters;
      for (int I = Converters.Count() - 1; I >= 0; --I) {
        const TGUID Type =
            Converters[I]->OutputPin()->NegotiateDataType(OtherPin, false, false).DataTypeID;
        if (!Type.IsNull() && OtherPin->AcceptsDataType(Type)) {
          Converter = Converters[I];
          DataTypeID = Type;
          return;
        }
      }
    }
    const TList<TQnTypeConverterEntry>& Table = TypeConverterTable();
    for (int C = Table.Count() - 1; C >= 0; --C)
      for (int I = OwnTypeCount() - 1; I >= 0; --I)
        if (OwnType(I, Own) && Own == Table[C].InputID &&
            OtherPin->AcceptsDataType(Table[C].OutputID)) {
          DataTypeID = Table[C].InputID;
          ConverterClass = Table[C].ConverterClass;
          return;
        }
  }
  DataTypeID = GUID_NULL;
}

TQnNotifyResult TQnPin::NotifyState(IQnNotifyOperation* Operation, TQnNotifyState State,
                                    TQnBasicPin* TargetPin) {
  TIntfRef<IQnNotifyOperation> Keep(Operation);
  // Announced before the link is read: a link that lets this pin go waits for this fan-out to
  // end, so the link read here stays while it runs.
  TQnDeliveryFrame Frame(StateSenderKey());
  TQnStateDispatcher* Link = FDispatcher;
  if (!Link) return 0;
  // Kept for the calls: a call that frees this pin's component must not end in freed memory.
  const TIntfRef<IQnDestroyLock> Life(PinDestroyLockIntf());
  for (int I = 0;; ++I) {
    TQnBasicPin* Receiver;
    {
      // The link's section only for the record and the member count (asked again for every
      // member: members may leave meanwhile); never with this pin's section inside it.
      auto LinkSection = Link->ReadSection();
      const TQnDispatcherPinStorageList& Members = Link->FPins;
      if (I >= Members.Count()) break;
      TQnBasicPin* Member = Members[I].RealPin;
      if (TargetPin) {
        if (Member != TargetPin) continue;
        State |= nsLastIteration;
      } else if (I >= Members.Count() - 1) {
        State |= nsLastIteration;
      }
      // This pin being last, the member before it is the last one served.
      if (I == Members.Count() - 2 && Members.Last().RealPin == this) State |= nsLastIteration;
      if (Member == this) continue;
      Receiver = Members[I].DConnectionPin;
      // Announced while the record is read: a member that leaves takes the link's write section
      // and then waits for this call.
      Frame.EnterCall(Receiver);
    }
    // With no section held: the receiver's answer takes the receiver's sections.
    TGUID DataTypeID = GetStateConnectionID(Receiver);
    const TQnSubmit Submit = FindSubmitFunction(DataTypeID);
    if (Submit) Submit(Receiver, &DataTypeID, Operation, State);
    Frame.LeaveCall();
    if (Life->Instance()->Gone()) break;
  }
  return 0;
}

TGUID TQnPin::GetPrimaryConnectionID() {
  auto Section = ReadSection();
  if (!IsConnected() || !FDispatcher || FDispatcher->GetPinCount() < 1) return GUID_NULL;
  return GetConnectionID(FDispatcher->GetPin(0));
}
