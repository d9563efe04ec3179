// The dependency check of source and sink pins as one walk per question, with no recursion along
// a chain: a source depends on the sinks it declares as its function sources, a sink on the pin
// it is linked to, and each on whatever those depend on in turn. Each pin on the way is asked its
// own DependsOn once; a source or sink that answers as part of a walk hands the pins it reads
// under its section to the walk, which keeps each of them alive until it has asked it.
#pragma once

#include <cstddef>

class TQnBasicPin;
class TQnSinkPin;
struct TQnDependencyWalk;

// One pin's answer to "do you depend on Target?". Made on the stack by DependsOn:
//
//   TQnDependencyQuestion Question(this, Target);
//   { section held: for each pin read, if (Question.Upstream(Pin)) return true; }
//   return Question.Answer();   // with no section held
class TQnDependencyQuestion {
public:
  // APin is asked about Target. When a walk on this thread is asking APin about Target right now,
  // the question is part of that walk; otherwise it starts a walk of its own.
  TQnDependencyQuestion(TQnBasicPin* APin, TQnBasicPin* Target);
  // Lets go of the pins still held by a walk this question started.
  ~TQnDependencyQuestion();
  TQnDependencyQuestion(const TQnDependencyQuestion&) = delete;
  TQnDependencyQuestion& operator=(const TQnDependencyQuestion&) = delete;

  // Called with the asked pin's section held, for a pin its value comes from directly: true when
  // that pin is Target. Otherwise the walk keeps the pin alive (the asked pin's destruction or
  // unlinking clears the field it was read from, under that section, before the pin can leave
  // the registry) and asks it later, unless it was met before. False for a null Pin or Target.
  bool Upstream(TQnBasicPin* Pin);
  // Called with no section held: whether Target was found. Part of another walk, this answers
  // false and that walk asks the noted pins; a walk of its own asks them now, one at a time.
  bool Answer();

private:
  TQnDependencyWalk* FWalk;
  // Where the pins this question noted begin among the walk's pins still to ask.
  std::size_t FFirstNoted;
  bool FOwnWalk;
};

// The shortcut of the loop check for a sink that is about to be linked: what the sink's value
// reaches down stream, as the records show it (the sources that list a sink among their function
// sources, the sinks linked to a source). A link built in the order the data flows then costs
// O(1), where a walk up stream from the source would cover the whole chain built so far.
class TQnDownStreamProbe {
public:
  // The pins looked at before the probe gives the question up to the walk up stream.
  static constexpr int Budget = 32;
  // True when, within Budget pins, nothing down stream of Sink is Target, so that Target does
  // not depend on Sink; false when a path was found or the probe could not tell (a state link,
  // a pin of another kind, more pins than Budget): the caller asks Target->DependsOn(Sink).
  static bool ReachesNot(TQnSinkPin* Sink, TQnBasicPin* Target);
};
