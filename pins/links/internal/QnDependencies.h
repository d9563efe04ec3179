// The dependency check of source and sink pins as one walk per question: a source depends on the
// sinks it declares as its function sources, a sink on the source it is linked to, and each on
// whatever those depend on in turn. Each pin on the way is asked its own DependsOn once; a pin
// that answers through this walk hands its up-stream pins to the walk instead of asking them
// itself, so a chain of any length is checked without recursion along it.
#pragma once

#include <span>

class TQnBasicPin;

// DependsOn of APin, whose direct up-stream pins are Upstream: whether Target is one of them or
// one of them depends on it. False for a null Target.
bool QnDependsOnUpstream(TQnBasicPin* APin, std::span<TQnBasicPin* const> Upstream,
                         TQnBasicPin* Target);
