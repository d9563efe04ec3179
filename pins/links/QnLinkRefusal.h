// Why a link would be refused, in words. Connect, ConnectAfter and CanConnectTo answer only true or
// false; QnLinkRefusal asks the same pins the same questions and says which one failed: the kinds
// of pin, design time against run time, the data types (with the converters considered), a loop
// (with its path) or the notify-after pin. It changes nothing and takes no lock of its own.
#pragma once

#include <cstdint>
#include <string>

class TQnBasicPin;

// Why a link would be refused; lrNone when it would be made.
enum TQnLinkRefusalCode : uint8_t {
  lrNone,           // the link would be made
  lrNoPin,          // there is no pin to link to
  lrSamePin,        // a pin cannot link to itself
  lrWrongKind,      // the two kinds of pin do not link (a sink to a sink, a source to a source)
  lrDesignMismatch, // one pin is on a form being designed, the other on a running form
  lrNoDataType,     // no data type the sender offers is accepted, directly or through a converter
  lrLoop,           // the link would close a loop: the sender's value depends on the receiver
  lrAfterPin,       // the notify-after pin cannot be used for this link
  lrRefused         // a check of the pins' own classes refused it
};

// A refusal: its code and its reason in words.
struct TQnLinkRefusal {
  // What kind of refusal; lrNone when the link would be made.
  TQnLinkRefusalCode Code = lrNone;
  // One line: what was refused, why, and for a data type or a loop the names involved; empty for
  // lrNone.
  std::string Text;

  // True when the link would be refused.
  explicit operator bool() const { return Code != lrNone; }
};

// Why APin->ConnectAfter(OtherPin, NotifyAfterPin) would be refused, judged by APin's own check
// (CanConnectAfter with converters allowed, which is CanConnectTo without an after-pin): lrNone
// when that check lets the link be made. A null OtherPin gives lrNoPin (no link to judge; a sink
// told to connect to nothing drops its link instead).
TQnLinkRefusal QnLinkRefusal(TQnBasicPin* APin, TQnBasicPin* OtherPin,
                             TQnBasicPin* NotifyAfterPin = nullptr);

// The short name of a refusal code ("no data type", "loop", ...); "none" for lrNone.
const char* QnLinkRefusalCodeName(TQnLinkRefusalCode Code);
