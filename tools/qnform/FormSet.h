// The forms qnform works on, loaded together as a program would load them: each file read into a
// root of the class its text names, so that links between the forms are made; and what went wrong,
// as file, line and column.
#pragma once

#include <string>
#include <vector>

namespace QnHost {
class TComponent;
}

struct TFormIssue {
  std::string File;
  int Line = 0;
  int Column = 0;
  std::string Kind;   // "error" (the file could not be read), "waits" or "refused"
  std::string Reason; // for "refused": the short name of the refusal code
  std::string Message;

  // "File:Line:Column: Message"
  std::string Text() const;
};

class TFormSet {
public:
  TFormSet() = default;
  TFormSet(const TFormSet&) = delete;
  TFormSet& operator=(const TFormSet&) = delete;
  // Frees the forms, the last loaded first.
  ~TFormSet();

  // Reads the file into a new root; a file that cannot be read, or whose text the reader refuses,
  // becomes an "error" issue and no root.
  void Load(const std::string& Path);
  const std::vector<QnHost::TComponent*>& Roots() const { return FRoots; }
  // The read errors, then the stored links of all loaded forms that wait or were refused.
  std::vector<TFormIssue> Issues() const;

private:
  void Error(const std::string& Path, int Line, int Column, const std::string& Message);

  std::vector<QnHost::TComponent*> FRoots;
  std::vector<TFormIssue> FErrors;
};
