/*
 * Turns deliveries into one-line text records. A pattern string, from the environment or from a
 * caller, is split into a shared list and sets the on/off flag. For each delivery the pin names
 * are matched against that list, then the callback and renderer are picked and the line is
 * written. One mutex guards the list, the callback and the renderers; the flag is a separate
 * atomic.
 */
#include "pins/links/QnDeliveryTrace.h"

#include "pins/core/QnDataTypes.h"
#include "pins/core/QnMutex.h"
#include "pins/links/QnBasicPin.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnTraceDelivery.h"

#include <cstdlib>
#include <fnmatch.h>
#include <iostream>
#include <mutex>
#include <vector>

using namespace QnHost;

std::atomic<bool> QnTraceOn{false};

namespace {

struct TTraceSettings {
  std::mutex Section;
  std::vector<std::string> Patterns; // empty: every delivery
  TQnTraceCallback Callback = nullptr;
  std::vector<std::pair<TGUID, TQnValueRenderer>> Renderers;
};

// Built on first use, so the initializer below, which runs at program start, finds it ready.
TTraceSettings& Settings() {
  static TTraceSettings Instance;
  return Instance;
}

void SetPatterns(const std::string& Text) {
  std::vector<std::string> Patterns;
  // The bound is inclusive so that End + 1 passes it after the last part: "a,,b" gives "a" at 0,
  // skips the empty part at 2, gives "b" at 3, then Start is 5 and the loop ends.
  for (std::size_t Start = 0; Start <= Text.size();) {
    std::size_t End = Text.find(',', Start);
    if (End == std::string::npos) End = Text.size();
    if (std::string Part = Text.substr(Start, End - Start);
        !Part.empty() && Part != "1" && Part != "*")
      Patterns.push_back(std::move(Part));
    Start = End + 1;
  }
  {
    std::lock_guard Guard(Settings().Section);
    Settings().Patterns = std::move(Patterns);
  }
  // Relaxed is enough because the flag publishes no data: a delivery reads the patterns under the
  // mutex.
  QnTraceOn.store(!Text.empty() && Text != "0", std::memory_order_relaxed);
}

bool Matches(const std::vector<std::string>& Patterns, const std::string& Name) {
  for (const std::string& Pattern : Patterns)
    if (fnmatch(Pattern.c_str(), Name.c_str(), 0) == 0) return true;
  return false;
}

// The environment is read once, when the program starts.
const bool FromEnvironment = [] {
  if (const char* Value = std::getenv("QNPINS_TRACE")) SetPatterns(Value);
  return true;
}();

// A pin by its full name; a converter's pins, which lie on no form, by the converter's class.
std::string TracedName(TQnBasicPin* Pin) {
  auto* Converter = ObjectAs<TQnFormatConverter>(Pin->GetOwner());
  if (!Converter) return Pin->GetFullName(true);
  return Converter->ClassName() + (Pin == Converter->OutputPin() ? ".OutputPin" : ".InputPin");
}

} // namespace

void QnSetTrace(const std::string& Patterns) {
  SetPatterns(Patterns);
}

void QnSetTraceCallback(TQnTraceCallback Callback) {
  std::lock_guard Guard(Settings().Section);
  Settings().Callback = Callback;
}

// Replacing in place keeps one entry per data type, so the lookup in a delivery has at most one
// match.
void QnRegisterValueRenderer(const TGUID& DataTypeID, TQnValueRenderer Renderer) {
  std::lock_guard Guard(Settings().Section);
  for (auto& [ID, Known] : Settings().Renderers)
    if (ID == DataTypeID) {
      Known = Renderer;
      return;
    }
  Settings().Renderers.emplace_back(DataTypeID, Renderer);
}

void QnTraceDelivery(TQnBasicPin* Source, TQnBasicPin* Receiver, TQnBasicPin* Sink,
                     const TGUID& DataTypeID, IQnNotifyOperation* Operation) {
  const std::string From = TracedName(Source);
  const std::string To = TracedName(Sink);
  TQnTraceCallback Callback;
  TQnValueRenderer Renderer = nullptr;
  {
    // Callback and renderer are copied out and called after the lock is released. The mutex is not
    // recursive, so a callback that changes the trace settings would otherwise deadlock.
    std::lock_guard Guard(Settings().Section);
    const std::vector<std::string>& Patterns = Settings().Patterns;
    if (!Patterns.empty() && !Matches(Patterns, From) && !Matches(Patterns, To)) return;
    Callback = Settings().Callback;
    for (const auto& [ID, Known] : Settings().Renderers)
      if (ID == DataTypeID) Renderer = Known;
  }
  std::string Line = "qnpins trace: thread " + std::to_string(QnCurrentThreadId()) + ": " + From +
                     " -> " + To + ": " + DataTypeName(DataTypeID);
  if (Receiver != Sink)
    if (auto* Converter = ObjectAs<TQnFormatConverter>(Receiver->GetOwner()))
      Line += " through " + Converter->ClassName();
  if (Renderer)
    if (const std::string Value = Renderer(Operation); !Value.empty()) Line += " = " + Value;
  // The line end is joined on first, so standard error gets the line in a single insertion.
  if (Callback)
    Callback(Line);
  else
    std::cerr << Line + "\n";
}
