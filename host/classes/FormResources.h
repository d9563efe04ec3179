// Form resources: stored forms built into the program under a resource name (the CMake function
// qn_form_resource makes a .dfm file into a source that registers it), and reading one into a root.
#pragma once

#include <string_view>

namespace QnHost {

class TComponent;

// Registers the text of a stored form; the text must live as long as the program.
void RegisterFormResource(std::string_view Name, std::string_view Text);

// Whether a stored form is registered under Name.
bool HasFormResource(std::string_view Name);

// The text registered under Name; raises Exception naming the resource when there is none.
std::string_view FindFormResource(std::string_view Name);

// Reads the stored form registered under Name into Root, as TReader::ReadRootComponent does.
void ReadComponentRes(std::string_view Name, TComponent* Root);

// Registers a form at program start; the generated source of a form resource defines one.
struct TFormResourceRegistration {
  // Registers Text under Name (RegisterFormResource).
  TFormResourceRegistration(std::string_view Name, std::string_view Text) {
    RegisterFormResource(Name, Text);
  }
};

} // namespace QnHost
