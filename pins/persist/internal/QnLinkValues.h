// The values of the connection properties: references to pins by their two names (with the pin
// after which a link is served, where there is one) and state values, read and written with the
// form stream's value operations; and the steps every link reader shares.
#pragma once

#include "pins/links/QnBasicPin.h"

#include "host/classes/Reader.h"
#include "host/classes/Writer.h"

#include <string>

// A stored reference to a pin: its ident name, its display name, and the ident name of the
// notify-after pin of the link (empty when the link has none); where the ident name was read.
struct TQnStoredPinRef {
  std::string IdentName;
  std::string DisplayName;
  std::string AfterName;
  int Line = 0;
  int Column = 0;
};

// The ident name of a stored reference and where it was read.
void ReadStoredIdent(QnHost::TReader* Reader, TQnStoredPinRef& Ref);

// Whether the next value can be read as an identifier (True, False and nil count too).
bool NextIsIdent(QnHost::TReader* Reader);

// A sink of "SinkPins": Ident, or ( Ident [AfterIdent] ['Display'] ).
TQnStoredPinRef ReadSinkPinRef(QnHost::TReader* Reader);
// A "SourcePin" value: Ident, ( Ident 'Display' ), or ( ( SourceRef AfterIdent ) ) where SourceRef
// is Ident or ( Ident 'Display' ).
TQnStoredPinRef ReadSourcePinRef(QnHost::TReader* Reader);
// A state value: 'Link', or ( 'Link' Member ... ) whose members (Ident, or a list of an identifier,
// another optional one and up to two strings) are checked and not used. Gives the link's name.
std::string ReadStateValue(QnHost::TReader* Reader);

void WriteSinkPinRef(QnHost::TWriter* Writer, TQnBasicPin* Sink, TQnBasicPin* AfterPin);
void WriteSourcePinRef(QnHost::TWriter* Writer, TQnBasicPin* Source, TQnBasicPin* AfterPin);
// The state value of the pin's link: the long form, listing the members on other roots, when the
// link spans roots and the pin's root has not written it yet in the save under way; else the
// short form. The saved-form record is kept only while a root is being written.
void WriteStateValue(QnHost::TWriter* Writer, TQnBasicPin* APin);

// Raises an Exception when a pin of that path could not be named in stored text (its form or a
// component on its way has no name), so that a form never reads a link that it cannot write.
void CheckStorablePath(const std::string& Path);

// The pin a stored link of APin names (the names mapped as APin maps them), or a placeholder of
// kind AType made for it; null for an empty ident name. A pin that the read under way did not
// make has its links noted first, so that a failed read can put them back.
TQnBasicPin* FindLinkedPin(TQnBasicPin* APin, TQnPinType AType, std::string IdentName,
                           std::string DisplayName);
// The pin of that name under ARoot, or a placeholder made for it, noted as FindLinkedPin does.
TQnBasicPin* FindOrMakePin(QnHost::TComponent* ARoot, TQnPinType AType,
                           const std::string& IdentName, const std::string& DisplayName,
                           const std::string& CreatedFrom);
// The notify-after pin of a stored reference (a sink; a placeholder when missing), or null.
TQnBasicPin* FindAfterPin(TQnBasicPin* APin, const TQnStoredPinRef& Ref);

// Joins the state link of that name as a stored "State" names it: a pin in another link leaves
// that one first, so that it is never a member of two.
void JoinStoredState(TQnBasicPin* APin, const std::string& LinkName);
