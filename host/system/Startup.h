// The end of a program's start-up: the moment its main form is made and about to be shown. A
// library registers what it does then (the pin framework writes the warnings of its load report).
#pragma once

namespace QnHost {

// Registers Handler to run at the end of start-up; a handler registered twice runs once, and one
// registered after the end has run never runs.
void AddStartupEndHandler(void (*Handler)());

// Runs the registered handlers once, in the order registered; later calls do nothing.
// TApplication::Run calls it; a program without one may call it when its start-up is done.
void RunStartupEnd();

} // namespace QnHost
