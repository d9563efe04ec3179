// The load report: the stored links of the forms loaded so far that still wait for a pin (a
// placeholder stands in for a pin no loaded form has, so the link is absent at run time) and those
// the pins refused, each with where it was read. Loading itself is unchanged: a placeholder keeps
// waiting for a form that loads later, and its link drops out of the report once that form loads.
#pragma once

#include "pins/links/QnLinkRefusal.h"

#include <string>
#include <vector>

// One stored link that waits or was refused.
struct TQnStoredLinkIssue {
  // False: the link waits for a pin; true: the pins refused the link (Reason says why).
  bool Refused = false;
  // Where the stored name was read: the form's file or resource name (the root form's name when
  // the reader was given none), line and column.
  std::string Form;
  int Line = 0;
  int Column = 0;
  // The pin whose stored link it is, by full name, and the connection property that held it.
  std::string PinName;
  std::string Property;
  // The stored name of the other pin (of the notify-after pin, when AfterPin is set), mapped to
  // the root form the link was read into.
  std::string StoredName;
  bool AfterPin = false;
  TQnLinkRefusal Reason;

  // "Form:Line:Column", the place in the usual form for messages.
  std::string Place() const;
  // One line saying what waits or was refused, why, and what to do.
  std::string Message() const;
};

// The stored links that wait or were refused, in the order they were read, over every form read
// since the program started (links of a read that failed are not kept; a refusal read again at
// the same place of the same form is kept once). Never fails.
std::vector<TQnStoredLinkIssue> QnLoadReport();

// Whether the links that still wait are written to standard error at the end of the program's
// start-up (on by default): one "Form:Line:Column: warning: ..." line each, once.
void QnSetStartupWarnings(bool On);
