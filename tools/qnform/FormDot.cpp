/*
 * Turns the pins of loaded forms and their connections into DOT text in two passes. The first
 * walks each root's component tree, writes a node for each component that has pins and records
 * where each pin is drawn. The second follows the links of the recorded pins and writes the edges.
 * The passes can't be merged, because EndOf takes a pin without a recorded place for one that no
 * loaded form has. A link may be met from several pins, so nodes and edges already written are
 * remembered and skipped.
 */
#include "tools/qnform/FormDot.h"

#include "host/classes/Component.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnPinDataTypes.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/links/internal/QnPinPaths.h"
#include "pins/persist/internal/QnPinLookup.h"
#include "pins/state/QnStateDispatcher.h"

#include <map>
#include <set>

using namespace QnHost;

namespace {

std::string Quoted(const std::string& Text) {
  std::string Out = "\"";
  for (char C : Text) {
    // DOT reads the two characters \n in a quoted string as a line break, which the multi-line
    // labels here rely on. A backslash already in the text is doubled, so it isn't taken for such
    // an escape.
    if (C == '\n') {
      Out += "\\n";
      continue;
    }
    if (C == '"' || C == '\\') Out += '\\';
    Out += C;
  }
  return Out + "\"";
}

// Text for an HTML-like label.
std::string Html(const std::string& Text) {
  std::string Out;
  for (char C : Text) {
    switch (C) {
    case '&':
      Out += "&amp;";
      break;
    case '<':
      Out += "&lt;";
      break;
    case '>':
      Out += "&gt;";
      break;
    case '"':
      Out += "&quot;";
      break;
    default:
      Out += C;
    }
  }
  return Out;
}

class TDotGraph {
public:
  explicit TDotGraph(const std::vector<TComponent*>& Roots) {
    for (TComponent* Root : Roots)
      AddComponents(Root);
    for (TQnBasicPin* Pin : FPins)
      AddLinks(Pin);
  }

  // The second pass still adds nodes, for converters, state links and missing pins, so nodes and
  // edges are gathered apart and joined only here.
  std::string Text() const {
    return "digraph forms {\n  rankdir=LR;\n  node [fontname=\"Helvetica\", fontsize=10];\n"
           "  edge [fontname=\"Helvetica\", fontsize=9];\n" +
           FNodes + FEdges + "}\n";
  }

private:
  // Where a pin is drawn: its component's node and the pin's port there.
  std::map<TQnBasicPin*, std::string> FEnds;
  // The second pass goes through this list and not FEnds, whose order follows pointer values and
  // can change between runs.
  std::vector<TQnBasicPin*> FPins; // in the order drawn, so that the graph is the same every time
  std::map<TQnFormatConverter*, int> FConverters;
  std::set<std::string> FDrawn; // converter, state link and placeholder nodes already drawn
  std::set<std::pair<std::string, std::string>> FEdgesDrawn;
  std::string FNodes;
  std::string FEdges;

  void AddComponents(TComponent* Component) {
    AddComponent(Component);
    for (int I = 0; I < Component->ComponentCount(); ++I)
      AddComponents(Component->Components(I));
  }

  void AddComponent(TComponent* Component) {
    TQnNamedPinList Pins;
    CollectPins(Component, "TQnBasicPin", Pins, false);
    // A component without pins gets no node, but AddComponents still visits its children.
    if (Pins.empty()) return;
    TComponent* Root = RootComponent(Component);
    // A component Add1 on the root Form1 becomes "Form1.Add1", which keeps it apart from an Add1
    // on another form; the root itself is plain "Form1".
    const std::string Node =
        Root == Component ? Component->Name() : Root->Name() + "." + Component->Name();
    std::string Label = "<table border=\"0\" cellborder=\"1\" cellspacing=\"0\">"
                        "<tr><td bgcolor=\"lightgrey\"><b>" +
                        Html(Node) + "</b><br/>" + Html(Component->ClassName()) + "</td></tr>";
    for (std::size_t I = 0; I < Pins.size(); ++I) {
      const std::string Port = "p" + std::to_string(I);
      Label += "<tr><td port=\"" + Port + "\" align=\"left\">" + Html(Pins[I].Name) + " (" +
               Html(QnPinKindName(Pins[I].Pin)) + ")</td></tr>";
      // The port stays outside the quotes, as in "Form1.Add1":p0; inside them DOT would read it as
      // part of the node's name.
      FEnds[Pins[I].Pin] = Quoted(Node) + ":" + Port;
      FPins.push_back(Pins[I].Pin);
    }
    FNodes += "  " + Quoted(Node) + " [shape=plain, label=<" + Label + "</table>>];\n";
  }

  // Id must already be quoted, since it is written as it stands. The first call for an Id sets its
  // attributes and later ones do nothing.
  void Node(const std::string& Id, const std::string& Attributes) {
    if (FDrawn.insert(Id).second) FNodes += "  " + Id + " [" + Attributes + "];\n";
  }

  // Only the two ends identify an edge, so a repeat is dropped even when its attributes differ.
  void Edge(const std::string& From, const std::string& To, const std::string& Attributes = {}) {
    if (!FEdgesDrawn.insert({From, To}).second) return;
    FEdges +=
        "  " + From + " -> " + To + (Attributes.empty() ? "" : " [" + Attributes + "]") + ";\n";
  }

  // The end of a pin: its port, or a dashed node for a pin no loaded form has.
  std::string EndOf(TQnBasicPin* Pin) {
    if (auto It = FEnds.find(Pin); It != FEnds.end()) return It->second;
    const std::string Name = Pin->GetFullName(true);
    // The prefix sets the placeholder's id apart from the node of a component with the same name.
    const std::string Id = Quoted("missing " + Name);
    Node(Id, "shape=box, style=dashed, label=" +
                 Quoted(Name + (Pin->GetIsRealPin() ? "" : "\n(not loaded)")));
    return Id;
  }

  std::string ConverterNode(TQnFormatConverter* Converter) {
    // The size is read before the insertion, so the first converter gets 1 and the next 2; a
    // converter met again keeps its number and thus its node.
    const auto Number =
        FConverters.try_emplace(Converter, static_cast<int>(FConverters.size()) + 1).first->second;
    const std::string Id = Quoted("converter " + std::to_string(Number));
    Node(Id, "shape=box, style=rounded, label=" +
                 Quoted(std::string(Converter->ClassName()) + "\n" +
                        DataTypeName(Converter->InputPin()->GetDownStreamID()) + " to " +
                        DataTypeName(Converter->OutputPin()->GetPrimaryConnectionID())));
    return Id;
  }

  void AddLinks(TQnBasicPin* Pin) {
    // Links are drawn from the source's side, which knows its sinks. With a converter, one link
    // becomes two edges: source to converter, then converter to sink.
    if (auto* Source = ObjectAs<TQnSourcePin>(Pin)) {
      for (int I = 0; I < Source->GetSinkCount(); ++I) {
        TQnBasicPin* Sink = Source->GetSinkPin(I);
        auto* RealSink = ObjectAs<TQnSinkPin>(Sink);
        TQnFormatConverter* Converter = RealSink ? RealSink->GetFormatConverter() : nullptr;
        if (Converter) {
          Edge(EndOf(Pin), ConverterNode(Converter));
          Edge(ConverterNode(Converter), EndOf(Sink));
        } else {
          Edge(EndOf(Pin), EndOf(Sink));
        }
      }
    }
    // A sink whose source no loaded form has: the source's side is not drawn otherwise.
    if (auto* Sink = ObjectAs<TQnSinkPin>(Pin))
      if (TQnBasicPin* Source = Sink->GetSourcePin(); Source && !Source->GetIsRealPin())
        Edge(EndOf(Source), EndOf(Pin));
    // Each loaded member of a state link can lead here, so the whole link may be walked several
    // times; Node and Edge drop the repeats.
    if (Pin->GetConnectedDispatcherCount() > 0) AddStateLink(Pin->GetConnectedDispatcher(0));
  }

  void AddStateLink(TQnStateDispatcher* Link) {
    const std::string Id = Quoted("state link " + Link->Name());
    Node(Id, "shape=ellipse, style=filled, fillcolor=lightyellow, label=" +
                 Quoted(Link->Name() + "\n(state link)"));
    for (int I = 0; I < Link->GetPinCount(); ++I) {
      TQnBasicPin* Member = Link->GetPin(I);
      TQnBasicPin* Connection = Link->GetConnectionPin(I);
      auto* Converter = Connection ? ObjectAs<TQnFormatConverter>(Connection->GetOwner()) : nullptr;
      // A connection pin that differs from the member and belongs to a converter means that the
      // converter stands between the link and that member.
      if (Converter && Connection != Member) {
        Edge(Id, ConverterNode(Converter), "dir=none");
        Edge(ConverterNode(Converter), EndOf(Member));
      } else {
        Edge(EndOf(Member), Id, "dir=none");
      }
    }
  }
};

} // namespace

std::string FormDot(const std::vector<TComponent*>& Roots) {
  return TDotGraph(Roots).Text();
}
