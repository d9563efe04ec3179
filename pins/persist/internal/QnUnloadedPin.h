// TQnUnloadedPin, the placeholder: it stands for a pin that a stored link names but that is not
// loaded yet, carries that pin's names and records every link made to it; when the named pin reads
// its own links, or takes its place in a pin list, the placeholder hands the links over and goes.
#pragma once

#include "pins/links/QnBasicPin.h"
#include "pins/links/QnSinkPinLists.h"

#include <string>
#include <utility>
#include <vector>

class TQnUnloadedPin : public TQnBasicPin {
  QN_CLASS(TQnUnloadedPin)
public:
  // A placeholder for the pin of kind AType with the two names (root form included); it enters
  // the placeholder list. ARoot is kept only when its name is the first part of the ident name.
  TQnUnloadedPin(QnHost::TComponent* ARoot, TQnPinType AType, const std::string& APinIdentName,
                 const std::string& APinDisplayName, const std::string& ACreatedFrom);

  void AfterConstruction() override;
  // Leaves the placeholder list (without being freed twice).
  void BeforeDestruction() override;

  void PinDestroying(TQnBasicPin* APin) override;
  void ReplacePin(TQnBasicPin* OldPin, TQnBasicPin* NewPin) override;
  void UnlinkPin(TQnBasicPin* APin, bool KeepAsUnloaded) override;
  void LinkPin(TQnBasicPin* APin, TQnBasicPin* NotifyAfterPin) override;
  // Frees the placeholder when no link is recorded and neither a pin list nor an editor holds it.
  void ReleaseIfUnused() override;
  // A placeholder of a source refuses sources, one of a sink refuses sinks (real pins and
  // placeholders alike), as the pin it stands for would; one of a state pin links to any pin.
  bool CheckConnect(TQnBasicPin* OtherPin, TQnFormatConverter*&, TQnFormatConverterClass&,
                    bool) override;
  TQnPinType GetPinType() override { return FType; }
  TQnPinKind GetPinKind() const override { return pkPlaceholder; }
  std::string GetName() override;
  std::string GetFullName(bool IncludeRootForm) override;
  std::string GetFullIdentName(bool IncludeRootForm) override;
  bool DependsOn(TQnBasicPin*) override { return false; }
  bool IsCompatible(TQnBasicPin*, bool) override { return true; }
  bool IsConnected() override;
  bool IsConnectedTo(TQnBasicPin* APin) override;
  // The notify-after pin recorded with the link to APin, as the pin it stands for would answer,
  // so that a sink linked to the placeholder stores the same link as the placeholder does; the
  // state link's answer for a pin it has no link with (null when neither has one).
  TQnBasicPin* GetNotifyAfterPin(TQnBasicPin* APin) override;
  // Records the link; a source lists the placeholder among its sinks, a sink takes it as source.
  // False, recording nothing, for a pin that CheckConnect refuses.
  bool ConnectAfter(TQnBasicPin* OtherPin, TQnBasicPin* NotifyAfterPin) override;
  // A placeholder of a sink that Source (a source or a placeholder of one) links to unlinks the
  // source it had, on both sides, as the sink it stands for would: so a sink waiting for its
  // form has one source, the one the stored texts name last, and a round trip through the
  // stored texts gives it the same one.
  void LetGoOfOtherSources(TQnBasicPin* Source);
  // Forgets every recorded link and leaves a state link.
  void Disconnect() override;
  // Designing exactly when the root it was made for was, so that it links the pins of that root.
  bool IsDesigning() override;
  void FindStateDataType(TQnBasicPin*, TQnFormatConverter*&, TQnFormatConverterClass&, bool,
                         QnHost::TGUID& DataTypeID) override {
    DataTypeID = QnHost::GUID_NULL;
  }
  TQnNotifyResult NotifyState(IQnNotifyOperation*, TQnNotifyState, TQnBasicPin*) override {
    return 0;
  }

  // Hands every recorded link to APin, in the order they were made, makes the pins that named the
  // placeholder as their notify-after pin name APin, and frees the placeholder.
  void PopulatePinAndDestroy(TQnBasicPin* APin) override;
  void SetInEditor(bool Value);
  // Set by a pin list that holds the placeholder as an entry; such a placeholder is never released.
  void SetOwnedByList(bool Value) override;
  bool OwnedByList();
  // A state link that the pin taking the placeholder's place joins (a stored pin list position
  // beyond the list's pins).
  void SetPendingStateLink(const std::string& Name);
  // That state link's name; empty when there is none.
  std::string PendingStateLink();
  // A pin list entry with a state link to hand over has it to store.
  bool HasStateToStore() override;
  // The recorded links in the order they were made: each linked pin with its notify-after pin.
  std::vector<std::pair<TQnBasicPin*, TQnBasicPin*>> RecordedLinks();
  // Puts the recorded links to the pins of Stored (the order a form stores them in) first, in
  // that order, so that the pin taking the placeholder's place gets them so.
  void OrderLinksAsStored(const std::vector<TQnBasicPin*>& Stored);

  QnHost::TComponent* Root() const { return FRoot; }
  const std::string& CreatedFrom() const { return FCreatedFrom; }

private:
  // Marks the placeholder as going away; false when it is going already.
  bool Claim();

  std::string FDisplayName;
  std::string FIdentName;
  QnHost::TComponent* FRoot = nullptr;
  TQnPinType FType;
  bool FDesignTime = false;
  TQnSinkPinEntryList FConnectedPins;
  std::string FCreatedFrom;
  bool FOwnedByList = false;
  // Set once the placeholder hands its links over or is freed, so that it is freed only once.
  bool FInRemove = false;
  bool FInEditor = false;
  std::string FPendingStateLink;
};
QN_DEFINE_CLASS(TQnUnloadedPin, TQnBasicPin);
