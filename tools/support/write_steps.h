// The steps of a write, which the tests stop a tool between: each file of a set written ("written .idx"), all of
// them flushed ("flushed"), an old file without a new one set aside ("set aside out.syn"), each one put in place
// ("placed out.idx"), the whole set in place ("all placed"). The tools mark the steps and do nothing else at them;
// only a test installs an observer, which may report each step and pause at one:
//   ObserveWriteSteps(PauseAtStep);   // a test's own, as tests/tools/step_pause.h installs
//   WriteStep("flushed");             // -> PauseAtStep("flushed"); without an observer, nothing
#pragma once

#include <string_view>

namespace lexidor::tools {

using StepObserver = void (*)(std::string_view step);

// Installs observer (nullptr: none). Not for the tools: a tool never installs one.
void ObserveWriteSteps(StepObserver observer);
// Marks a step: calls the observer, when there is one.
void WriteStep(std::string_view name);
// An interrupt has arrived and waits for the set to be in place: an observer that pauses ends its pause.
bool InterruptPending();

} // namespace lexidor::tools
