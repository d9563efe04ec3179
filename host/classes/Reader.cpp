// The reader's value operations; reading the component tree is in FormLoading.cpp.
#include "host/classes/Reader.h"

#include <utility>

namespace QnHost {

void TReader::SetLast(const TFormToken& Token) {
  FLastLine = Token.Line;
  FLastColumn = Token.Column;
}

// Counts the values at the top level of a property, so that a property's reader can never read
// past its own value into the next line of the form.
void TReader::BeginValue() {
  // Inside a list only that list's own count grows. FListDepth - 1 is the slot of the innermost
  // open list, since ReadListBegin clears the slot before it raises the depth.
  if (FListDepth > 0) {
    CountElement(FListLengths[static_cast<std::size_t>(FListDepth - 1)]);
    return;
  }
  if (FValuesRead > 0) FTokens.Fail(FTokens.Peek(), "no further value in this property");
  // Reported at the '=', because the next token may already belong to a later line.
  if (!ValueOnItsLine()) FTokens.Fail(FValueLine, FValueColumn, "value expected after '='");
  ++FValuesRead;
}

// A property's value begins on the line of its '=', so that a missing value is reported there
// and never taken from the next line.
bool TReader::ValueOnItsLine() {
  return FValueLine == 0 || FTokens.Peek().Line == FValueLine;
}

// Lists and objects share one limit. The check also keeps FListDepth a valid index into
// FListLengths, which has MaxFormNesting slots.
void TReader::EnterNesting(const TFormToken& At) {
  if (FListDepth + FObjectDepth >= MaxFormNesting)
    FTokens.Fail(At, "lists and objects nested deeper than " + std::to_string(MaxFormNesting));
}

// The count rises before the comparison, so element number MaxFormListLength still passes and the
// next one raises.
void TReader::CountElement(int& Length) {
  if (++Length > MaxFormListLength)
    FTokens.Fail(FTokens.Peek(),
                 "list of more than " + std::to_string(MaxFormListLength) + " elements");
}

TFormToken TReader::TakeValue(TTokenKind Kind, const char* Expected) {
  BeginValue();
  if (FTokens.Peek().Kind != Kind) FTokens.Expected(FTokens.Peek(), Expected);
  TFormToken Token = FTokens.Take();
  SetLast(Token);
  return Token;
}

TValueType TReader::NextValue() {
  // The line rule holds only at depth 0; elements of an open list may stand on later lines.
  if (FListDepth == 0 && (FValuesRead > 0 || !ValueOnItsLine())) return vaNull;
  const TFormToken& Token = FTokens.Peek();
  switch (Token.Kind) {
  case TTokenKind::tkIdent:
    if (Token.Text == "True") return vaTrue;
    if (Token.Text == "False") return vaFalse;
    if (Token.Text == "nil") return vaNil;
    return vaIdent;
  case TTokenKind::tkInteger:
    return vaInteger;
  case TTokenKind::tkFloat:
    return vaFloat;
  case TTokenKind::tkString:
    return vaString;
  case TTokenKind::tkSymbol:
    if (Token.IsSymbol('(')) return vaList;
    if (Token.IsSymbol('[')) return vaSet;
    // Other symbols, the closing ')' among them, answer vaNull, which is what makes EndOfList stop
    // a loop over a list.
    return vaNull;
  case TTokenKind::tkEnd:
    return vaNull;
  }
  return vaNull;
}

void TReader::ReadListBegin() {
  // Must run before the depth rises, so that the list counts as one element of the list around it,
  // or as the property's single value.
  BeginValue();
  const TFormToken& Token = FTokens.Peek();
  if (!Token.IsSymbol('(')) FTokens.Expected(Token, "'('");
  EnterNesting(Token);
  SetLast(FTokens.Take());
  // The slot may still hold the count of an earlier list at the same depth.
  FListLengths[static_cast<std::size_t>(FListDepth)] = 0;
  ++FListDepth;
}

void TReader::ReadListEnd() {
  const TFormToken& Token = FTokens.Peek();
  if (FListDepth == 0) FTokens.Fail(Token, "no list to end");
  if (!Token.IsSymbol(')')) FTokens.Expected(Token, "')'");
  SetLast(FTokens.Take());
  --FListDepth;
}

std::string TReader::ReadIdent() {
  return TakeValue(TTokenKind::tkIdent, "identifier").Text;
}

std::string TReader::ReadString() {
  return TakeValue(TTokenKind::tkString, "string").Text;
}

int64_t TReader::ReadInt64() {
  return TakeValue(TTokenKind::tkInteger, "integer").Integer;
}

// The token is taken as 64 bits and then narrowed, so 2147483648 raises at its own place instead
// of wrapping.
int32_t TReader::ReadInteger() {
  TFormToken Token = TakeValue(TTokenKind::tkInteger, "integer");
  if (!std::in_range<int32_t>(Token.Integer))
    FTokens.Fail(Token, "32-bit integer expected but " + Token.Text + " found");
  return static_cast<int32_t>(Token.Integer);
}

double TReader::ReadFloat() {
  BeginValue();
  const TFormToken& Token = FTokens.Peek();
  if (Token.Kind == TTokenKind::tkInteger) {
    SetLast(Token);
    return static_cast<double>(FTokens.Take().Integer);
  }
  if (Token.Kind != TTokenKind::tkFloat) FTokens.Expected(Token, "number");
  SetLast(Token);
  return FTokens.Take().Float;
}

bool TReader::ReadBoolean() {
  BeginValue();
  const TFormToken& Token = FTokens.Peek();
  if (!Token.IsWord("True") && !Token.IsWord("False")) FTokens.Expected(Token, "True or False");
  SetLast(Token);
  return FTokens.Take().Text == "True";
}

// The whole set is one value for BeginValue; its members are counted in a local, not in
// FListLengths. "[]" returns early, and after a comma the loop demands another identifier, so "[a,
// ]" raises.
TSetValue TReader::ReadSet() {
  BeginValue();
  if (!FTokens.Peek().IsSymbol('[')) FTokens.Expected(FTokens.Peek(), "'['");
  SetLast(FTokens.Take());
  TSetValue Set;
  if (FTokens.Peek().IsSymbol(']')) {
    FTokens.Take();
    return Set;
  }
  for (int Members = 0;;) {
    if (FTokens.Peek().Kind != TTokenKind::tkIdent) FTokens.Expected(FTokens.Peek(), "set member");
    CountElement(Members);
    Set.Items.push_back(FTokens.Take().Text);
    if (FTokens.Peek().IsSymbol(']')) break;
    if (!FTokens.Peek().IsSymbol(',')) FTokens.Expected(FTokens.Peek(), "',' or ']'");
    FTokens.Take();
  }
  FTokens.Take();
  return Set;
}

// Recurses for lists within lists, with the depth bounded by EnterNesting. On a stray symbol or
// the end of the text EndOfList is true, so the loop ends and ReadListEnd raises.
void TReader::SkipValue() {
  switch (NextValue()) {
  case vaList:
    ReadListBegin();
    while (!EndOfList())
      SkipValue();
    ReadListEnd();
    break;
  case vaSet:
    ReadSet();
    break;
  case vaInteger:
    ReadInt64();
    break;
  case vaFloat:
    ReadFloat();
    break;
  case vaString:
    ReadString();
    break;
  case vaIdent:
  case vaFalse:
  case vaTrue:
  // The three words arrive as identifier tokens, so ReadIdent takes them too.
  case vaNil:
    ReadIdent();
    break;
  case vaNull:
    // Gives the more exact message first, when the property already has its value or has none on
    // its line; otherwise the next token itself is reported.
    BeginValue();
    FTokens.Expected(FTokens.Peek(), "value");
  }
}

} // namespace QnHost
