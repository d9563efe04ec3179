// TFormTokenizer: splits the text form format into tokens that carry their line and column, and
// words every read error in one way: where it happened, what went wrong, what was being read.
// The reader's own machinery, public because TReader holds one; IsIdent and IsComponentName serve
// anyone who checks a name before storing it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QnHost {

// The kinds of token: end of text, identifier, number, string, one-character symbol.
enum class TTokenKind : uint8_t { tkEnd, tkIdent, tkInteger, tkFloat, tkString, tkSymbol };

// One token with the place it starts at.
struct TFormToken {
  // What the token is, and the line and column (from 1) where it starts.
  TTokenKind Kind = TTokenKind::tkEnd;
  int Line = 1;
  int Column = 1;
  std::string Text; // an identifier, symbol or number as written; a string's decoded value
  // The value of a number token.
  int64_t Integer = 0;
  double Float = 0;

  // Whether the token is that symbol, or that word.
  bool IsSymbol(char Symbol) const { return Kind == TTokenKind::tkSymbol && Text[0] == Symbol; }
  bool IsWord(std::string_view Word) const { return Kind == TTokenKind::tkIdent && Text == Word; }
};

// A name the format stores as one identifier: ASCII letters, digits, '_' and '.', starting with a
// letter or '_', with no empty part between dots.
bool IsIdent(std::string_view Text);
// A component name: an identifier without dots that is none of the words True, False and nil.
bool IsComponentName(std::string_view Text);

class TFormTokenizer {
public:
  // Tokens of Text, which must outlive the tokenizer.
  explicit TFormTokenizer(std::string_view Text) : FText(Text) {}

  // The next token, scanned when first asked for; raises EReadError for text that is no token.
  const TFormToken& Peek();
  // The next token, consumed; raises as Peek.
  TFormToken Take();

  // What is being read, named in every error message ("property Form1.Caption").
  void SetContext(std::string Context) { FContext = std::move(Context); }
  const std::string& Context() const { return FContext; }

  // "Line L, column C: What (context)", the one wording of read errors.
  std::string Message(int Line, int Column, const std::string& What) const;
  // Raises EReadError with that message.
  [[noreturn]] void Fail(int Line, int Column, const std::string& What) const;
  // Raises EReadError at the token's place.
  [[noreturn]] void Fail(const TFormToken& At, const std::string& What) const {
    Fail(At.Line, At.Column, What);
  }
  // "<Expected> expected but <the token> found", at the token.
  [[noreturn]] void Expected(const TFormToken& Found, const std::string& What) const;

private:
  char At(std::size_t Offset = 0) const {
    return FPos + Offset < FText.size() ? FText[FPos + Offset] : '\0';
  }
  bool AtEnd() const { return FPos >= FText.size(); }
  void Advance(std::size_t Count = 1);
  void SkipSpace();
  void Scan();
  void ScanIdent();
  void ScanNumber();
  void ScanString();
  // The string scanned so far is within MaxFormStringLength.
  void CheckStringLength() const;
  void ScanCharCode();

  std::string_view FText;
  std::size_t FPos = 0;
  int FLine = 1;
  int FColumn = 1;
  TFormToken FToken;
  bool FScanned = false;
  std::string FContext;
};

} // namespace QnHost
