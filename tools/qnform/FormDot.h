// The wiring of loaded forms as a Graphviz DOT graph: each component a box listing its pins, each
// link an edge from the sending pin to the receiving pin, a format converter a node of its own on
// its links, a state link an ellipse joined to its members, and a pin that no loaded form has a
// dashed box of its stored name.
#pragma once

#include <string>
#include <vector>

namespace QnHost {
class TComponent;
}

// The graph of every component of the roots, the roots' own pins included.
std::string FormDot(const std::vector<QnHost::TComponent*>& Roots);
