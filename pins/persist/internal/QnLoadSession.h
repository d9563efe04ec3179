// TQnLoadSession: what one form read changes outside the form it reads, so that a failed read can
// put it back. It notes the placeholders the read makes and, before the read changes a pin it did
// not make (a pin of another form, or of the root itself), that pin's links as they were; when the
// read fails, after its components are freed, it frees those placeholders and links each noted pin
// again exactly as its links were stored.
#pragma once

#include "host/classes/Reader.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace QnHost {
class TComponent;
} // namespace QnHost
class TQnBasicPin;
enum TQnPinType : uint8_t;
class TQnPinList;
class TQnStateDispatcher;
class TQnUnloadedPin;

class TQnLoadSession : public QnHost::TReadUndoPart {
public:
  // The session of the read Reader runs, made at its first use, and the reading pin noted. Nothing
  // for a reader that reads no root (a stored value alone).
  static void Enter(QnHost::TReader* Reader, TQnBasicPin* AReadingPin = nullptr);
  // Notes a pin's links before the read changes them, with those of the pins whose links change
  // with them (the other members of its state link, a sink's source); nothing outside a read, for
  // a pin the read made, or for a pin noted already.
  static void Touch(TQnBasicPin* APin);
  // The same for every member of a state link that the read is about to join.
  static void TouchLink(TQnStateDispatcher* ALink);
  static void PlaceholderMade(TQnUnloadedPin* APlaceholder);
  // A placeholder entry the read put into a pin list of a component it did not make.
  static void ListEntryMade(TQnPinList* AList, TQnUnloadedPin* APlaceholder);
  // A placeholder the read did not make (a pin-list entry waiting for its pin) recorded a link to
  // a placeholder that a pin of the read now takes over, so that a failed read links it to a
  // placeholder of that name again.
  static void PlaceholderLinkMoved(TQnUnloadedPin* AHolder, TQnUnloadedPin* AResolved);

  TQnLoadSession(QnHost::TReader* AReader, TQnLoadSession* AOuter);
  ~TQnLoadSession() override;
  TQnLoadSession(const TQnLoadSession&) = delete;
  TQnLoadSession& operator=(const TQnLoadSession&) = delete;

  void Undo() noexcept override;

private:
  struct TStoredProperty {
    std::string Name;
    std::string Value; // as the property writes it
  };
  struct TPinLinks {
    TQnBasicPin* Pin;
    std::string LoadFormName;
    std::vector<TStoredProperty> Properties;
  };
  struct TListEntry {
    TQnPinList* List;
    TQnUnloadedPin* Placeholder;
  };
  // The names and kind of a placeholder that another recorded, with that record's after-pin.
  struct TMovedLink {
    TQnUnloadedPin* Holder;
    QnHost::TComponent* Root;
    TQnPinType Type;
    std::string IdentName;
    std::string DisplayName;
    std::string CreatedFrom;
    std::string AfterName;
  };

  // The innermost session of this thread that is not restoring, or null.
  static TQnLoadSession* Active();
  bool MadeByRead(QnHost::TComponent* AComponent) const;
  bool MadeByRead(TQnBasicPin* APin) const;
  void Note(TQnBasicPin* APin);
  void NoteLink(TQnStateDispatcher* ALink);
  void FreeMadePlaceholders();
  void RelinkMovedLinks();
  static bool StoresSinks(const TPinLinks& Links);
  void RestoreLinks(const TPinLinks& Links);

  QnHost::TReader* FReader;
  QnHost::TComponent* FRoot;
  TQnLoadSession* FOuter;
  bool FRestoring = false;
  std::vector<TPinLinks> FPins;
  // What was noted already, so that noting again is O(1) however much the read touches.
  std::unordered_set<const TQnBasicPin*> FNotedPins;
  std::unordered_set<const TQnStateDispatcher*> FNotedLinks;
  std::vector<TQnUnloadedPin*> FPlaceholders;
  std::vector<TListEntry> FListEntries;
  std::vector<TMovedLink> FMovedLinks;
};
