// TQnStatePin: a pin that carries a state shared with the other members of its state link rather
// than a stream of values from one source to its sinks. Whatever one member sends reaches every
// other member, and a state pin that joins a link is brought to the link's value.
#pragma once

#include "pins/links/QnPin.h"

#include <string>

class TQnStatePin : public TQnPin {
  QN_CLASS(TQnStatePin)
public:
  // A state pin of AOwner (AOwnerLock: see TQnPin). A state pin joins a state link through
  // ConnectByState or Connect with another pin, or JoinStateByName; it sends with Notify.
  using TQnPin::TQnPin;

  // ---- Queries ----

  // The member count of the pin's link, 0 without a link.
  virtual int GetPinCount();
  // The member of the pin's link at a position, or null without a link.
  virtual TQnBasicPin* GetPin(int Index);
  // The same as GetPinCount.
  int PinCount() { return GetPinCount(); }
  // Whether a member of the pin's link, this pin included, has the full name PinName.
  bool IsLinkedTo(const std::string& PinName);

  // ---- Linking by name ----

  // Links the pin to the candidate named SinkName (with or without the root form) among the pins
  // of Root's form (when Root lies on another form) or of its own. An empty name unlinks. True
  // when linked, or when the candidates could not all be collected; false when no candidate has
  // the name.
  bool TryLinkTo(QnHost::TComponent* Root, const std::string& SinkName);

  // ---- Framework internals: how a state pin answers the linking virtuals ----

  TQnPinKind GetPinKind() const override { return pkState; }
  // Joining a source takes its data type; joining any other pin offers this pin's own type,
  // reaching a sink through a converter when it takes none of them.
  bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*& Converter,
                    TQnFormatConverterClass& ConverterClass, bool UseConverters) override;
  TQnPinType GetPinType() override { return ptState; }
  // A state pin depends on exactly the members of its link, itself included.
  bool DirectDependsOn(TQnBasicPin* OtherPin) override { return IsConnectedTo(OtherPin); }
  // The state data type towards a member; null for any other pin.
  QnHost::TGUID GetConnectionID(TQnBasicPin* OtherPin) override;
  bool DependsOn(TQnBasicPin* OtherPin) override { return DirectDependsOn(OtherPin); }
  // Whether data can flow between the two pins in the directions they send: both ways with a
  // state pin, to a sink, from a source.
  bool IsCompatible(TQnBasicPin* OtherPin, bool UseConverters) override;
  // Brings this pin and the link it joined to one value.
  void StateLinkJoined() override;
};
QN_DEFINE_CLASS(TQnStatePin, TQnPin);
