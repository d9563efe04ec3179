// The scale benchmark: loading, saving and freeing large forms (tests/support/LargeForm.h), linking
// many sinks to one source and a long chain of forwarding stages, and the bytes a pin holds.
// Prints milliseconds per 1,000 components for each step and the growth factors between sizes.
//
//   qn_scale_bench                 forms of 1k, 10k and 100k components
//   qn_scale_bench 1000 2000 5000  forms of about those sizes
//   qn_scale_bench --forms ...     the forms only
//   qn_scale_bench --link 2000     linking 2,000 sinks and a chain of 2,000 only
//   qn_scale_bench --sinks 2000    linking 2,000 sinks only
//   qn_scale_bench --chain 2000    a chain of 2,000 only
#include "demo/QnDemoAdd.h"
#include "demo/QnDemoButton.h"
#include "demo/QnDemoCheckBox.h"
#include "demo/QnDemoLabel.h"
#include "host/classes/ClassRegistry.h"
#include "host/classes/Reader.h"
#include "host/classes/Writer.h"
#include "host/forms/Application.h"
#include "host/forms/Forms.h"
#include "pins/QnPins.h"
#include "stdtypes/QnStdTypes.h"
#include "tests/support/LargeForm.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using namespace QnHost;

namespace {
std::atomic<long> GLiveBytes{0};
} // namespace

// Live heap bytes, as the allocator hands them out, for the bytes-per-pin figures.
void* operator new(std::size_t Size) {
  void* P = std::malloc(Size ? Size : 1);
  if (!P) throw std::bad_alloc();
  GLiveBytes.fetch_add(static_cast<long>(malloc_usable_size(P)), std::memory_order_relaxed);
  return P;
}
void operator delete(void* P) noexcept {
  if (!P) return;
  GLiveBytes.fetch_sub(static_cast<long>(malloc_usable_size(P)), std::memory_order_relaxed);
  std::free(P);
}
void operator delete(void* P, std::size_t) noexcept {
  operator delete(P);
}

namespace {

double Seconds(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
}

struct TFormTimes {
  int Components;
  double Load, Save, Free;
  bool SameText;
};

TFormTimes MeasureForm(int Groups) {
  const std::string Text = large_form::MakeText(Groups);
  TFormTimes Result{Groups * large_form::ComponentsPerGroup, 0, 0, 0, false};
  TForm* Form = New<TForm>(nullptr);
  auto Start = std::chrono::steady_clock::now();
  TReader(Text).ReadRootComponent(Form);
  Result.Load = Seconds(Start);
  Start = std::chrono::steady_clock::now();
  TWriter Writer;
  Writer.WriteRootComponent(Form);
  Result.Save = Seconds(Start);
  Result.SameText = Writer.Text() == Text;
  Start = std::chrono::steady_clock::now();
  Free(Form);
  Result.Free = Seconds(Start);
  return Result;
}

// The middle value of the runs' figures for one step (the mean of the two middle ones for an even
// count): one run disturbed by the machine moves it little, and unlike the quickest run it does
// not drift with the number of runs, which differs between sizes.
double Median(const std::vector<TFormTimes>& Runs, double TFormTimes::*Step) {
  std::vector<double> Values;
  for (const TFormTimes& Run : Runs)
    Values.push_back(Run.*Step);
  std::sort(Values.begin(), Values.end());
  const std::size_t Mid = Values.size() / 2;
  return Values.size() % 2 ? Values[Mid] : (Values[Mid - 1] + Values[Mid]) / 2;
}

void PrintForms(const std::vector<int>& Sizes) {
  std::printf("%-10s %12s %12s %12s %10s %10s %10s  %-10s %s\n", "components", "load ms/1k",
              "save ms/1k", "free ms/1k", "load ms", "save ms", "free ms", "saved text",
              "median of");
  std::vector<TFormTimes> All;
  for (int Size : Sizes) {
    const int Groups = (Size + large_form::ComponentsPerGroup - 1) / large_form::ComponentsPerGroup;
    // One run first that is not timed, so that every size is timed in memory the allocator has
    // held before (not pages fresh from the system, which only the largest size would pay for);
    // then more runs the smaller the form, so that even the 1 ms a small form takes to free is
    // timed often enough for its median to hold still on a busy machine.
    MeasureForm(Groups);
    std::vector<TFormTimes> Runs;
    for (int Run = 0; Run < std::clamp(50000 / Size, 3, 50); ++Run)
      Runs.push_back(MeasureForm(Groups));
    TFormTimes T{Runs.front().Components, Median(Runs, &TFormTimes::Load),
                 Median(Runs, &TFormTimes::Save), Median(Runs, &TFormTimes::Free),
                 std::all_of(Runs.begin(), Runs.end(), [](const TFormTimes& R) { return R.SameText; })};
    const double PerK = 1000.0 / T.Components;
    std::printf("%-10d %12.2f %12.2f %12.2f %10.1f %10.1f %10.1f  %-10s %zu runs\n", T.Components,
                T.Load * 1e3 * PerK, T.Save * 1e3 * PerK, T.Free * 1e3 * PerK, T.Load * 1e3,
                T.Save * 1e3, T.Free * 1e3, T.SameText ? "same" : "DIFFERS", Runs.size());
    All.push_back(T);
  }
  for (std::size_t I = 1; I < All.size(); ++I)
    std::printf("growth %d/%d: load %.2f, save %.2f, free %.2f (size ratio %.2f)\n",
                All[I].Components, All[I - 1].Components, All[I].Load / All[I - 1].Load,
                All[I].Save / All[I - 1].Save, All[I].Free / All[I - 1].Free,
                double(All[I].Components) / All[I - 1].Components);
}

struct TFreePin {
  void operator()(TQnBasicPin* Pin) const { Free(Pin); }
};

void LinkSinksToOneSource(int Sinks) {
  TQnIntegerSourcePin* Source = New<TQnIntegerSourcePin>(nullptr);
  std::vector<TQnIntegerSinkPin*> Pins;
  for (int I = 0; I < Sinks; ++I)
    Pins.push_back(New<TQnIntegerSinkPin>(nullptr, TQnIntegerChangeEvent(), nullptr));
  auto Start = std::chrono::steady_clock::now();
  int Linked = 0;
  for (TQnIntegerSinkPin* Sink : Pins)
    Linked += Sink->Connect(Source) ? 1 : 0;
  const double Link = Seconds(Start);
  Start = std::chrono::steady_clock::now();
  Source->SetValue(7);
  const double Deliver = Seconds(Start);
  Start = std::chrono::steady_clock::now();
  for (TQnIntegerSinkPin* Sink : Pins)
    Free(Sink);
  const double FreeSinks = Seconds(Start);
  Free(Source);
  std::printf("%d sinks to one source: link %.1f ms (%d linked), one delivery %.2f ms, free the "
              "sinks %.1f ms\n",
              Sinks, Link * 1e3, Linked, Deliver * 1e3, FreeSinks * 1e3);
}

// One forwarding stage: what its input receives, its output sends; the output declares that it
// depends on the input.
struct TStage {
  TQnIntegerSinkPin* Input = nullptr;
  TQnIntegerSourcePin* Output = nullptr;
  void Changed(TQnPin*, int32_t Value) { Output->SetValue(Value); }
};

void LinkChain(int Stages) {
  std::vector<TStage> Chain(static_cast<std::size_t>(Stages));
  for (TStage& Stage : Chain) {
    Stage.Output = New<TQnIntegerSourcePin>(nullptr);
    Stage.Input = New<TQnIntegerSinkPin>(
        nullptr, TQnIntegerChangeEvent::Of<&TStage::Changed>(&Stage), nullptr);
    Stage.Output->FunctionSources()->Add(Stage.Input);
  }
  auto Start = std::chrono::steady_clock::now();
  int Linked = 0;
  for (std::size_t I = 1; I < Chain.size(); ++I)
    Linked += Chain[I].Input->Connect(Chain[I - 1].Output) ? 1 : 0;
  const double Link = Seconds(Start);
  const bool Loop = Chain.front().Input->Connect(Chain.back().Output);
  std::string Outcome = "arrived";
  Start = std::chrono::steady_clock::now();
  try {
    Chain.front().Output->SetValue(5);
    if (Chain.back().Output->Value() != 5) Outcome = "did not arrive";
  } catch (const EQnException& E) {
    Outcome = std::string("EQnException \"") + E.Message() + "\"";
  }
  const double Send = Seconds(Start);
  Start = std::chrono::steady_clock::now();
  for (TStage& Stage : Chain) {
    Free(Stage.Input);
    Free(Stage.Output);
  }
  const double FreeChain = Seconds(Start);
  std::printf("chain of %d stages: link %.1f ms (%d linked, closing the loop %s), a value sent: "
              "%s (%.2f ms), free %.1f ms\n",
              Stages, Link * 1e3, Linked, Loop ? "ACCEPTED" : "refused", Outcome.c_str(),
              Send * 1e3, FreeChain * 1e3);
}

template <class TMake> long BytesPerPin(TMake Make) {
  constexpr int Count = 1000;
  std::vector<TQnBasicPin*> Pins;
  Pins.reserve(Count);
  const long Before = GLiveBytes.load();
  for (int I = 0; I < Count; ++I)
    Pins.push_back(Make());
  const long After = GLiveBytes.load();
  for (TQnBasicPin* Pin : Pins)
    Free(Pin);
  return (After - Before) / Count;
}

void PrintPinBytes() {
  const long Source = BytesPerPin([] { return New<TQnIntegerSourcePin>(nullptr); });
  const long Sink =
      BytesPerPin([] { return New<TQnIntegerSinkPin>(nullptr, TQnIntegerChangeEvent(), nullptr); });
  std::printf("live bytes per pin: integer source %ld (the object itself %zu), integer sink %ld "
              "(the object itself %zu)\n",
              Source, sizeof(TQnIntegerSourcePin), Sink, sizeof(TQnIntegerSinkPin));
}

} // namespace

int main(int argc, char** argv) {
  StartFormsUnit();
  StartQnPinsUnit();
  StartQnStdTypesUnit();
  RegisterClasses<TQnDemoLabel, TQnDemoButton, TQnDemoCheckBox, TQnDemoAdd>();
  std::vector<int> Sizes;
  bool FormsOnly = false;
  int LinkOnly = 0, SinksOnly = 0, ChainOnly = 0;
  for (int I = 1; I < argc; ++I) {
    const std::string Arg = argv[I];
    if (Arg == "--forms")
      FormsOnly = true;
    else if (Arg == "--link" && I + 1 < argc)
      LinkOnly = std::atoi(argv[++I]);
    else if (Arg == "--sinks" && I + 1 < argc)
      SinksOnly = std::atoi(argv[++I]);
    else if (Arg == "--chain" && I + 1 < argc)
      ChainOnly = std::atoi(argv[++I]);
    else
      Sizes.push_back(std::atoi(Arg.c_str()));
  }
  if (LinkOnly > 0) SinksOnly = ChainOnly = LinkOnly;
  if (SinksOnly > 0) LinkSinksToOneSource(SinksOnly);
  if (ChainOnly > 0) LinkChain(ChainOnly);
  if (SinksOnly > 0 || ChainOnly > 0) return 0;
  if (Sizes.empty()) Sizes = {1000, 10000, 100000};
  if (!FormsOnly) {
    PrintPinBytes();
    LinkSinksToOneSource(10000);
    LinkChain(10000);
  }
  PrintForms(Sizes);
  return 0;
}
