#include "tools/qnform/FormSet.h"

#include "host/classes/ClassRegistry.h"
#include "host/classes/Component.h"
#include "host/classes/Reader.h"
#include "host/system/Exceptions.h"
#include "pins/persist/QnLoadReport.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

using namespace QnHost;

namespace {
// The reader's messages begin "Line L, column C: ".
const std::regex ReaderMessage(R"(^Line (\d+), column (\d+): ([\s\S]*)$)");
// The root's header: "object Name: ClassName" or "object ClassName".
const std::regex
    Header(R"(^\s*object\s+(?:[A-Za-z_][A-Za-z0-9_]*\s*:\s*)?([A-Za-z_][A-Za-z0-9_]*))");
} // namespace

std::string TFormIssue::Text() const {
  return File + ":" + std::to_string(Line) + ":" + std::to_string(Column) + ": " + Message;
}

TFormSet::~TFormSet() {
  for (auto It = FRoots.rbegin(); It != FRoots.rend(); ++It)
    Free(*It);
}

void TFormSet::Error(const std::string& Path, int Line, int Column, const std::string& Message) {
  FErrors.push_back({Path, Line, Column, "error", {}, Message});
}

void TFormSet::Load(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  std::ostringstream Text;
  if (!(File && Text << File.rdbuf())) {
    Error(Path, 1, 1, std::string("cannot read the file: ") + std::strerror(errno));
    return;
  }
  const std::string Form = Text.str();
  // The root is made of the class the text names (a plain component, as a program that reads a
  // form into a TComponent has, needs no registration); without a header, a plain component lets
  // the reader say what is wrong with the text.
  std::smatch Match;
  const TClassInfo* Class = nullptr;
  if (std::regex_search(Form, Match, Header)) {
    const std::string Name = Match[1].str();
    Class = Name == TComponent::ClassInfo.Name ? &TComponent::ClassInfo : GetClass(Name);
    if (!Class || !Class->Factory || !Class->InheritsFrom(&TComponent::ClassInfo)) {
      const auto Before = Form.substr(0, static_cast<std::size_t>(Match.position(1)));
      const int Line = 1 + static_cast<int>(std::count(Before.begin(), Before.end(), '\n'));
      const int Column = static_cast<int>(Before.size() - (Before.rfind('\n') + 1)) + 1;
      Error(Path, Line, Column,
            "class " + Name +
                " is not a registered component class; load the library that registers it "
                "with --load LIB");
      return;
    }
  }
  auto* Root = static_cast<TComponent*>(CreateByClass(Class ? Class : &TComponent::ClassInfo));
  try {
    TReader(Form, Path).ReadRootComponent(Root);
    FRoots.push_back(Root);
  } catch (const Exception& E) {
    Free(Root);
    std::smatch Parts;
    const std::string Message = E.Message();
    if (std::regex_match(Message, Parts, ReaderMessage))
      Error(Path, std::stoi(Parts[1].str()), std::stoi(Parts[2].str()), Parts[3].str());
    else
      Error(Path, 1, 1, Message);
  }
}

std::vector<TFormIssue> TFormSet::Issues() const {
  std::vector<TFormIssue> Issues = FErrors;
  for (const TQnStoredLinkIssue& Link : QnLoadReport())
    Issues.push_back({Link.Form, Link.Line, Link.Column, Link.Refused ? "refused" : "waits",
                      Link.Refused ? QnLinkRefusalCodeName(Link.Reason.Code) : "", Link.Message()});
  return Issues;
}
