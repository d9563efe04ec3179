/*
 * Turns form text into tokens on demand with one token of lookahead. Peek scans into FToken when
 * nothing is pending and Take hands that token over; Scan skips white space, notes the position
 * and picks the scanner by the first character. The scanners move through the text with At, which
 * yields a zero character past the end, and Advance, which keeps the column in step. Errors are
 * raised through Fail, which adds the position and the current context.
 */
#include "host/classes/FormTokenizer.h"

#include "host/classes/Filer.h"

#include "host/system/Exceptions.h"

#include <charconv>
#include <cstring>

namespace QnHost {

namespace {
bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}
bool IsLetter(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}
bool IsIdentStart(char C) {
  return IsLetter(C) || C == '_';
}
bool IsIdentChar(char C) {
  return IsIdentStart(C) || IsDigit(C) || C == '.';
}

// Long names and numbers are cut in messages, so that an error message stays one short line.
std::string Shorten(std::string_view Text) {
  constexpr std::size_t Limit = 40;
  return Text.size() <= Limit ? std::string(Text) : std::string(Text.substr(0, Limit)) + "...";
}

std::string DescribeChar(char C) {
  // Where char is signed, bytes from 128 up would be negative; the cast makes them print as 128 to
  // 255.
  auto Byte = static_cast<unsigned char>(C);
  if (Byte > 32 && Byte < 127) return std::string("'") + C + "'";
  return "#" + std::to_string(Byte);
}

std::string Describe(const TFormToken& Token) {
  switch (Token.Kind) {
  case TTokenKind::tkEnd:
    return "end of text";
  case TTokenKind::tkIdent:
    return "identifier " + Shorten(Token.Text);
  case TTokenKind::tkInteger:
  case TTokenKind::tkFloat:
    return "number " + Shorten(Token.Text);
  case TTokenKind::tkString:
    return "string";
  case TTokenKind::tkSymbol:
    return "'" + Token.Text + "'";
  }
  return {};
}

// Code must be at most 0x10FFFF and no surrogate, which ScanCharCode ensures. For example, 0x20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUTF8(std::string& Out, uint32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}
} // namespace

bool IsIdent(std::string_view Text) {
  if (Text.empty() || !IsIdentStart(Text[0]) || Text.back() == '.') return false;
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (!IsIdentChar(Text[I])) return false;
    // Reading one character ahead stays within Text, because a name ending in a dot was rejected
    // at the start.
    if (Text[I] == '.' && Text[I + 1] == '.') return false;
  }
  return true;
}

bool IsComponentName(std::string_view Text) {
  return IsIdent(Text) && Text.find('.') == std::string_view::npos && Text != "True" &&
         Text != "False" && Text != "nil";
}

const TFormToken& TFormTokenizer::Peek() {
  if (!FScanned) {
    try {
      Scan();
    } catch (...) {
      // Text that is no token ends the input, so that a caller who goes on reading meets the end.
      FPos = FText.size();
      throw;
    }
    FScanned = true;
  }
  return FToken;
}

TFormToken TFormTokenizer::Take() {
  Peek();
  // The move leaves FToken hollow, so the flag has to be cleared for the next Peek to scan a new
  // token.
  FScanned = false;
  return std::move(FToken);
}

std::string TFormTokenizer::Message(int Line, int Column, const std::string& What) const {
  std::string Text =
      "Line " + std::to_string(Line) + ", column " + std::to_string(Column) + ": " + What;
  if (!FContext.empty()) Text += " (" + FContext + ")";
  return Text;
}

void TFormTokenizer::Fail(int Line, int Column, const std::string& What) const {
  throw EReadError(Message(Line, Column, What));
}

void TFormTokenizer::Expected(const TFormToken& Found, const std::string& What) const {
  Fail(Found, What + " expected but " + Describe(Found) + " found");
}

void TFormTokenizer::Advance(std::size_t Count) {
  for (std::size_t I = 0; I < Count && !AtEnd(); ++I, ++FPos) {
    // Columns count characters: the continuation bytes of a UTF-8 sequence take no column.
    if ((static_cast<unsigned char>(FText[FPos]) & 0xC0) != 0x80) ++FColumn;
  }
}

void TFormTokenizer::SkipSpace() {
  while (!AtEnd()) {
    char C = At();
    // Line breaks are handled here alone, as no token spans lines; Advance never changes FLine.
    if (C == '\n') {
      ++FPos;
      ++FLine;
      FColumn = 1;
    } else if (C == ' ' || C == '\t' || C == '\r') {
      Advance();
    } else {
      return;
    }
  }
}

void TFormTokenizer::Scan() {
  SkipSpace();
  // A fresh token has the kind tkEnd, so at the end of the text only its position needs filling
  // in.
  FToken = TFormToken{};
  FToken.Line = FLine;
  FToken.Column = FColumn;
  if (AtEnd()) return;
  char C = At();
  if (IsIdentStart(C)) {
    ScanIdent();
  } else if (IsDigit(C) || C == '-') {
    ScanNumber();
  } else if (C == '\'' || C == '#') {
    ScanString();
  } else if (C != '\0' && std::strchr("=:()[],", C)) {
    FToken.Kind = TTokenKind::tkSymbol;
    FToken.Text = C;
    Advance();
  } else {
    Fail(FLine, FColumn, "unexpected character " + DescribeChar(C));
  }
}

void TFormTokenizer::ScanIdent() {
  std::size_t Begin = FPos;
  while (IsIdentChar(At()))
    Advance();
  FToken.Kind = TTokenKind::tkIdent;
  // Tested before the text is copied, so an overlong identifier is never stored.
  if (FPos - Begin > static_cast<std::size_t>(MaxFormIdentLength))
    Fail(FToken, "identifier of more than " + std::to_string(MaxFormIdentLength) + " characters");
  FToken.Text = FText.substr(Begin, FPos - Begin);
  if (!IsIdent(FToken.Text)) Fail(FToken, "invalid identifier " + Shorten(FToken.Text));
}

void TFormTokenizer::ScanNumber() {
  std::size_t Begin = FPos;
  if (At() == '-') Advance();
  if (!IsDigit(At())) Fail(FToken, "digit expected after '-'");
  while (IsDigit(At()))
    Advance();
  bool IsFloat = false;
  // The dot belongs to the number only if a digit follows. In "5." it is left for the check
  // further down, which rejects the whole as an invalid number.
  if (At() == '.' && IsDigit(At(1))) {
    IsFloat = true;
    Advance();
    while (IsDigit(At()))
      Advance();
  }
  if (At() == 'e' || At() == 'E') {
    std::size_t Sign = (At(1) == '+' || At(1) == '-') ? 1 : 0;
    if (IsDigit(At(1 + Sign))) {
      IsFloat = true;
      Advance(1 + Sign);
      while (IsDigit(At()))
        Advance();
    }
  }
  std::size_t End = FPos;
  // Takes in whatever is stuck to the number, so that "12abc" is one invalid number instead of a
  // number and an identifier. An exponent without digits, as in "1e", is caught here too.
  while (IsIdentChar(At()))
    Advance();
  FToken.Text = FText.substr(Begin, FPos - Begin);
  if (FPos != End) Fail(FToken, "invalid number " + Shorten(FToken.Text));

  const char* First = FText.data() + Begin;
  const char* Last = FText.data() + End;
  if (IsFloat) {
    FToken.Kind = TTokenKind::tkFloat;
    auto [Ptr, Error] = std::from_chars(First, Last, FToken.Float);
    // Catches values the type cannot hold, such as 1e999.
    if (Error != std::errc{} || Ptr != Last)
      Fail(FToken, "number out of range " + Shorten(FToken.Text));
  } else {
    FToken.Kind = TTokenKind::tkInteger;
    auto [Ptr, Error] = std::from_chars(First, Last, FToken.Integer);
    if (Error != std::errc{} || Ptr != Last)
      Fail(FToken, "integer out of range " + Shorten(FToken.Text));
  }
}

// Quoted parts ('' stands for a quote) and #nnn character codes, joined with nothing between.
void TFormTokenizer::ScanString() {
  FToken.Kind = TTokenKind::tkString;
  // Each pass takes one quoted part or one code: 'It''s'#33 gives It's and then the character 33,
  // an exclamation mark. White space ends the string.
  for (;;) {
    CheckStringLength();
    if (At() == '\'') {
      Advance();
      for (;;) {
        if (AtEnd() || At() == '\n' || At() == '\r') Fail(FToken, "unterminated string");
        if (At() == '\'') {
          // After a quote, a second one means a literal quote, which is then appended; anything
          // else closes the part.
          Advance();
          if (At() != '\'') break;
        }
        FToken.Text += At();
        Advance();
        // Checked at every byte, so the text never grows more than one byte past the limit.
        CheckStringLength();
      }
    } else if (At() == '#') {
      ScanCharCode();
    } else {
      return;
    }
  }
}

void TFormTokenizer::CheckStringLength() const {
  if (FToken.Text.size() > static_cast<std::size_t>(MaxFormStringLength))
    Fail(FToken, "string of more than " + std::to_string(MaxFormStringLength) + " bytes");
}

void TFormTokenizer::ScanCharCode() {
  // Saved so that errors point at the '#' and not at the start of the string or the digit reached.
  int Line = FLine, Column = FColumn;
  Advance();
  if (!IsDigit(At())) Fail(Line, Column, "character code expected after '#'");
  uint32_t Code = 0;
  while (IsDigit(At())) {
    Code = Code * 10 + static_cast<uint32_t>(At() - '0');
    // Testing inside the loop also prevents overflow: the largest code let through, 1114111, times
    // ten plus nine still fits in 32 bits.
    if (Code > 0x10FFFF) Fail(Line, Column, "character code out of range");
    Advance();
  }
  // Surrogates are not characters and have no valid UTF-8 form.
  if (Code >= 0xD800 && Code <= 0xDFFF) Fail(Line, Column, "character code out of range");
  AppendUTF8(FToken.Text, Code);
}

} // namespace QnHost
