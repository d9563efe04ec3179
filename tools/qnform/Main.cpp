// qnform: checks stored forms without running the program they belong to, draws their wiring and
// lists the component classes and their pins.
//
//   qnform check [--json] [--load LIB]... FORM...    each link that waits or is refused, and each
//                                                    form the reader refuses, as file:line:column
//   qnform dot [--load LIB]... [-o FILE] FORM...     the wiring as Graphviz DOT; FILE.svg renders
//   qnform classes [--json] [--load LIB]...          the registered component classes
//   qnform inspect [--json] [--load LIB]... CLASS    one class's pins and properties
//
// Exit status: 0 when all is well, 1 when check finds something or inspect knows no such class,
// 2 for a wrong command line or a file or library that cannot be used.
#include "demo/Unit1.h"
#include "host/classes/ClassRegistry.h"
#include "host/forms/Application.h"
#include "pins/persist/QnLoadReport.h"
#include "pins/unit/QnUnit.h"
#include "stdtypes/QnStdTypesUnit.h"
#include "tools/qnform/ClassList.h"
#include "tools/qnform/FormDot.h"
#include "tools/qnform/FormSet.h"
#include "tools/qnform/JsonText.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace QnHost;

extern char** environ;

namespace {

const char* const Usage = "usage: qnform check [--json] [--load LIB]... FORM...\n"
                          "       qnform dot [--load LIB]... [-o FILE.dot|FILE.svg] FORM...\n"
                          "       qnform classes [--json] [--load LIB]...\n"
                          "       qnform inspect [--json] [--load LIB]... CLASS\n";

struct TOptions {
  std::string Command;
  bool Json = false;
  std::string Output;
  std::vector<std::string> Libraries;
  std::vector<std::string> Arguments;
};

int Fail(const std::string& Message) {
  std::cerr << "qnform: " << Message << '\n';
  return 2;
}

// The command line; false (after a message) when it is wrong.
bool ParseOptions(int Argc, char** Argv, TOptions& Options) {
  if (Argc < 2) return false;
  Options.Command = Argv[1];
  for (int I = 2; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    if (Arg == "--json") {
      Options.Json = true;
    } else if ((Arg == "--load" || Arg == "-o") && I + 1 < Argc) {
      (Arg == "-o" ? Options.Output : Options.Libraries.emplace_back()) = Argv[++I];
    } else if (Arg.size() > 1 && Arg[0] == '-') {
      std::cerr << "qnform: unknown option " << Arg << '\n';
      return false;
    } else {
      Options.Arguments.push_back(Arg);
    }
  }
  const std::string& C = Options.Command;
  if (C == "check" || C == "dot")
    return !Options.Arguments.empty() && (C == "dot" || Options.Output.empty());
  if (C == "classes") return Options.Arguments.empty() && Options.Output.empty();
  if (C == "inspect") return Options.Arguments.size() == 1 && Options.Output.empty();
  return false;
}

// Loads a shared library of component classes, which register themselves when it loads. A name
// without a slash is taken as a file in the current folder, not searched for on the library path.
bool LoadLibrary(std::string Path) {
  if (Path.find('/') == std::string::npos) Path = "./" + Path;
  if (dlopen(Path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return true;
  const char* Error = dlerror();
  Fail("cannot load the library " + Path + ": " + (Error ? Error : "unknown error"));
  return false;
}

void StartUnits() {
  StartFormsUnit();
  StartQnPinsUnit();
  StartQnStdTypesUnit();
  // qnform reports what waits itself.
  QnSetStartupWarnings(false);
  RegisterClasses<TForm1, TQnDemoAdd, TQnDemoButton, TQnDemoCheckBox, TQnDemoLabel>();
}

int Check(const TFormSet& Forms, bool Json) {
  const std::vector<TFormIssue> Issues = Forms.Issues();
  if (Json) {
    std::cout << "{\"issues\": [";
    for (std::size_t I = 0; I < Issues.size(); ++I) {
      const TFormIssue& Issue = Issues[I];
      std::cout << (I ? ",\n  " : "\n  ") << "{\"file\": " << JsonString(Issue.File)
                << ", \"line\": " << Issue.Line << ", \"column\": " << Issue.Column
                << ", \"kind\": " << JsonString(Issue.Kind)
                << ", \"reason\": " << JsonString(Issue.Reason)
                << ", \"message\": " << JsonString(Issue.Message) << "}";
    }
    std::cout << (Issues.empty() ? "]}\n" : "\n]}\n");
  } else {
    for (const TFormIssue& Issue : Issues)
      std::cout << Issue.Text() << '\n';
  }
  return Issues.empty() ? 0 : 1;
}

bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

// Renders the graph into an SVG file through Graphviz's dot, fed on its standard input; no shell
// sees the file name.
int RenderSvg(const std::string& Dot, const std::string& File) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return Fail(std::string("cannot start Graphviz: ") + std::strerror(errno));
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&Actions, Pipe[1]);
  std::string Program = "dot", Format = "-Tsvg", OutputFlag = "-o", Target = File;
  char* Args[] = {Program.data(), Format.data(), OutputFlag.data(), Target.data(), nullptr};
  pid_t Child = 0;
  const int Spawned = posix_spawnp(&Child, "dot", &Actions, nullptr, Args, environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[0]);
  if (Spawned != 0) {
    close(Pipe[1]);
    if (Spawned == ENOENT)
      return Fail("cannot render " + File +
                  ": Graphviz's dot program is not installed (Debian package graphviz); "
                  "write the graph with -o FILE.dot, or to standard output without -o");
    return Fail("cannot start Graphviz's dot: " + std::string(std::strerror(Spawned)));
  }
  FILE* In = fdopen(Pipe[1], "w");
  const bool Written = In && std::fwrite(Dot.data(), 1, Dot.size(), In) == Dot.size();
  if (In) std::fclose(In);
  int Status = 0;
  waitpid(Child, &Status, 0);
  if (!Written || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
    return Fail("Graphviz's dot could not render " + File);
  return 0;
}

int Draw(const TFormSet& Forms, const std::string& Output) {
  const std::string Dot = FormDot(Forms.Roots());
  if (Output.empty()) {
    std::cout << Dot;
    return 0;
  }
  if (EndsWith(Output, ".svg")) return RenderSvg(Dot, Output);
  std::ofstream File(Output, std::ios::binary);
  if (!(File << Dot)) return Fail("cannot write " + Output + ": " + std::strerror(errno));
  return 0;
}

} // namespace

int main(int Argc, char** Argv) {
  TOptions Options;
  if (!ParseOptions(Argc, Argv, Options)) {
    std::cerr << Usage;
    return 2;
  }
  StartUnits();
  for (const std::string& Library : Options.Libraries)
    if (!LoadLibrary(Library)) return 2;
  try {
    if (Options.Command == "classes") {
      std::cout << ClassListText(Options.Json);
      return 0;
    }
    if (Options.Command == "inspect") {
      const std::string Text = InspectText(Options.Arguments[0], Options.Json);
      if (Text.empty()) {
        std::cerr << "qnform: no component class " << Options.Arguments[0]
                  << " is registered; qnform classes lists those that are\n";
        return 1;
      }
      std::cout << Text;
      return 0;
    }
    TFormSet Forms;
    for (const std::string& Path : Options.Arguments)
      Forms.Load(Path);
    return Options.Command == "check" ? Check(Forms, Options.Json) : Draw(Forms, Options.Output);
  } catch (const Exception& E) {
    return Fail(E.Message());
  }
}
