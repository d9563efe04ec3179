#include "pins/links/QnLinkRefusal.h"

#include "pins/links/QnPinDataTypes.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

using namespace QnHost;

namespace {

using TTypes = std::vector<TGUID>;

std::string NameOf(TQnBasicPin* Pin) {
  return Pin->GetFullName(true);
}

// The registered converters that start from one of the offered types.
std::string ConvertersConsidered(const TTypes& Offered) {
  std::string Text;
  const TList<TQnTypeConverterEntry>& Table = TypeConverterTable();
  for (int I = Table.Count() - 1; I >= 0; --I)
    if (std::find(Offered.begin(), Offered.end(), Table[I].InputID) != Offered.end())
      Text += (Text.empty() ? "" : ", ") + DataTypeName(Table[I].InputID) + " to " +
              DataTypeName(Table[I].OutputID) + " (" + Table[I].ConverterClass->Name + ")";
  return Text.empty() ? "none from " + QnDataTypeNames(Offered) : Text;
}

TQnLinkRefusal Refusal(TQnLinkRefusalCode Code, std::string Text) {
  return {Code, std::move(Text)};
}

TQnLinkRefusal NoDataType(TQnBasicPin* Sender, TQnBasicPin* Receiver) {
  const TTypes Offered = QnOfferedDataTypes(Sender);
  std::string Text = "no common data type from " + NameOf(Sender) + " to " + NameOf(Receiver) +
                     ": " + NameOf(Sender) + " offers " + QnDataTypeNames(Offered) + "; " +
                     NameOf(Receiver) + " accepts " +
                     QnDataTypeNames(QnAcceptedDataTypes(Receiver)) + "; ";
  if (Receiver->GetPinType() == ptSink)
    Text += "converters considered: " + ConvertersConsidered(Offered) +
            " (converters are never chained)";
  else
    Text += "converters are put in front of sink pins only";
  return Refusal(lrNoDataType, std::move(Text));
}

TQnLinkRefusal NoUpStreamType(TQnSourcePin* Source, TQnSinkPin* Sink) {
  return Refusal(lrNoDataType,
                 "no data type for sending back up stream from " + NameOf(Sink) + " to " +
                     NameOf(Source) + ": " + NameOf(Sink) + " has data types of its own (" +
                     QnDataTypeNames(Sink->OwnDataTypes()) + ") and so sends up stream, but " +
                     NameOf(Source) + " takes back none of its data types (" +
                     QnDataTypeNames(QnOfferedDataTypes(Source)) + "); set IgnoreUpstream on " +
                     NameOf(Sink) + " when it sends nothing up stream");
}

// The pins from Sender to Receiver along what each pin's value depends on (a source on its
// function sources, a sink on its source, a state pin on the members of its link), Sender first;
// empty when there is none. Iterative, each pin visited once.
std::vector<TQnBasicPin*> DependencyPath(TQnBasicPin* Sender, TQnBasicPin* Receiver) {
  std::unordered_map<TQnBasicPin*, TQnBasicPin*> ReachedFrom{{Sender, nullptr}};
  std::vector<TQnBasicPin*> Pending{Sender};
  while (!Pending.empty()) {
    TQnBasicPin* Pin = Pending.back();
    Pending.pop_back();
    std::vector<TQnBasicPin*> Next;
    if (auto* Source = ObjectAs<TQnSourcePin>(Pin)) {
      if (const TQnFunctionSinkPinList* Inputs = Source->FunctionSourcesIfMade())
        for (int I = 0; I < Inputs->Count(); ++I)
          Next.push_back((*Inputs)[I]);
    } else if (auto* Sink = ObjectAs<TQnSinkPin>(Pin)) {
      if (TQnBasicPin* Up = Sink->GetSourcePin()) Next.push_back(Up);
    } else if (Pin->DirectDependsOn(Receiver)) {
      Next.push_back(Receiver);
    }
    for (TQnBasicPin* Step : Next) {
      if (!ReachedFrom.try_emplace(Step, Pin).second) continue;
      if (Step != Receiver) {
        Pending.push_back(Step);
        continue;
      }
      std::vector<TQnBasicPin*> Path;
      for (TQnBasicPin* At = Receiver; At; At = ReachedFrom[At])
        Path.push_back(At);
      std::reverse(Path.begin(), Path.end());
      return Path;
    }
  }
  return {};
}

// The loop in the order values would flow: the sender, the receiver, and on back to the sender.
TQnLinkRefusal Loop(TQnBasicPin* Sender, TQnBasicPin* Receiver) {
  const std::vector<TQnBasicPin*> Path = DependencyPath(Sender, Receiver);
  std::string Text = "the link would close a loop: " + NameOf(Sender);
  if (Path.empty()) {
    Text += " already depends on " + NameOf(Receiver);
  } else {
    for (auto At = Path.rbegin(); At != Path.rend(); ++At)
      Text += " -> " + NameOf(*At);
  }
  return Refusal(lrLoop, Text + "; a value computed from a sink cannot be fed back into it");
}

// The sender and the receiver of data between two pins, as the connect checks see them: a source
// sends; between a state pin and a sink the state pin sends; otherwise APin sends.
void SenderAndReceiver(TQnBasicPin* APin, TQnBasicPin* OtherPin, TQnBasicPin*& Sender,
                       TQnBasicPin*& Receiver) {
  const bool OtherSends = OtherPin->GetPinType() == ptSource ||
                          (APin->GetPinType() == ptSink && OtherPin->GetPinType() == ptState);
  Sender = OtherSends ? OtherPin : APin;
  Receiver = OtherSends ? APin : OtherPin;
}

// The data type or loop reason between two real pins of kinds that can link; lrNone when the
// data types and dependencies allow the link.
TQnLinkRefusal DataFlowRefusal(TQnBasicPin* APin, TQnBasicPin* OtherPin) {
  TQnBasicPin* Sender;
  TQnBasicPin* Receiver;
  SenderAndReceiver(APin, OtherPin, Sender, Receiver);
  auto* Source = ObjectAs<TQnSourcePin>(Sender);
  auto* Sink = ObjectAs<TQnSinkPin>(Receiver);
  if (Source && Sink) {
    if (!Source->CanFeedSink(Sink, true)) return NoDataType(Source, Sink);
    if (!Sink->IgnoreUpstream() && !Sink->CanConnectUpStream(Source, true))
      return NoUpStreamType(Source, Sink);
    if (Source->DependsOn(Sink)) return Loop(Source, Sink);
    return {};
  }
  TQnFormatConverter* Converter = nullptr;
  TQnFormatConverterClass ConverterClass = nullptr;
  TGUID ID;
  Sender->FindStateDataType(Receiver, Converter, ConverterClass, true, ID);
  if (ID.IsNull()) return NoDataType(Sender, Receiver);
  return {};
}

// The pin that judges a notify-after pin: the source of a sink's link, else the pin itself.
TQnLinkRefusal AfterPinRefusal(TQnBasicPin* APin, TQnBasicPin* OtherPin, TQnBasicPin* AfterPin) {
  TQnBasicPin* Judge = APin->GetPinType() == ptSink ? OtherPin : APin;
  const std::string Head =
      NameOf(AfterPin) + " cannot be the notify-after pin of the link from " + NameOf(Judge) + ": ";
  if (!Judge->IsConnectedTo(AfterPin))
    return Refusal(lrAfterPin, Head + "it is not linked to " + NameOf(Judge) +
                                   "; link it first or name a pin that is linked");
  return Refusal(lrAfterPin,
                 Head + "the notify-after pins of " + NameOf(Judge) + " form a cycle through it");
}

// "source pin", "sink pin", or for a placeholder the kind of pin it stands for.
std::string KindPhrase(TQnBasicPin* Pin) {
  if (!IsUnloadedPin(Pin)) return QnPinKindName(Pin);
  return Pin->GetPinType() == ptSource ? "placeholder of a source pin" : "placeholder of a sink pin";
}

// Two sources or two sinks, real or standing in as placeholders.
TQnLinkRefusal WrongKind(TQnBasicPin* APin, TQnBasicPin* OtherPin) {
  const std::string Rule = APin->GetPinType() == ptSource
                               ? "; a source pin links to a sink pin, a state pin or a placeholder"
                               : "; a sink pin links to a source pin, a state pin or a placeholder";
  if (!IsUnloadedPin(APin) && !IsUnloadedPin(OtherPin))
    return Refusal(lrWrongKind, NameOf(APin) + " and " + NameOf(OtherPin) + " are both " +
                                    QnPinKindName(APin) + "s" + Rule);
  return Refusal(lrWrongKind, NameOf(APin) + " is a " + KindPhrase(APin) + " and " +
                                  NameOf(OtherPin) + " a " + KindPhrase(OtherPin) + Rule +
                                  " of one");
}

// The pins' own answer. A sink hands the after-pin question to the pin it would link to, so it is
// not asked between two sinks, where it would go back and forth; two sinks never link anyway.
bool WouldLink(TQnBasicPin* APin, TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) {
  if (!NotifyAfterPin) return APin->CanConnectTo(OtherPin, true);
  if (APin->GetPinType() == ptSink && OtherPin->GetPinType() == ptSink) return false;
  return APin->CanConnectAfter(OtherPin, NotifyAfterPin, true);
}

} // namespace

TQnLinkRefusal QnLinkRefusal(TQnBasicPin* APin, TQnBasicPin* OtherPin,
                             TQnBasicPin* NotifyAfterPin) {
  if (!OtherPin) return Refusal(lrNoPin, "no pin to link " + NameOf(APin) + " to");
  if (WouldLink(APin, OtherPin, NotifyAfterPin)) return {};
  if (OtherPin == APin) return Refusal(lrSamePin, NameOf(APin) + " cannot link to itself");
  if (!IsFormatConverterPin(APin) && !IsFormatConverterPin(OtherPin) &&
      APin->IsDesigning() != OtherPin->IsDesigning()) {
    TQnBasicPin* Designed = APin->IsDesigning() ? APin : OtherPin;
    TQnBasicPin* Running = Designed == APin ? OtherPin : APin;
    return Refusal(lrDesignMismatch, NameOf(Designed) + " is on a form being designed and " +
                                         NameOf(Running) +
                                         " on a running form; such pins never link");
  }
  const TQnPinType Kind = APin->GetPinType();
  if ((Kind == ptSource || Kind == ptSink) && OtherPin->GetPinType() == Kind)
    return WrongKind(APin, OtherPin);
  if (!IsUnloadedPin(APin) && !IsUnloadedPin(OtherPin))
    if (TQnLinkRefusal Reason = DataFlowRefusal(APin, OtherPin)) return Reason;
  if (NotifyAfterPin && APin->CanConnectTo(OtherPin, true))
    return AfterPinRefusal(APin, OtherPin, NotifyAfterPin);
  return Refusal(lrRefused, "the connect check of " + APin->ClassName() + " " + NameOf(APin) +
                                " refuses " + OtherPin->ClassName() + " " + NameOf(OtherPin));
}

const char* QnLinkRefusalCodeName(TQnLinkRefusalCode Code) {
  switch (Code) {
  case lrNone:
    return "none";
  case lrNoPin:
    return "no pin";
  case lrSamePin:
    return "same pin";
  case lrWrongKind:
    return "wrong kind";
  case lrDesignMismatch:
    return "design mismatch";
  case lrNoDataType:
    return "no data type";
  case lrLoop:
    return "loop";
  case lrAfterPin:
    return "after-pin";
  case lrRefused:
    return "refused";
  }
  return "refused";
}
