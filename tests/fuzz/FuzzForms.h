// What the fuzz targets and the replay test share: the classes a fuzzed form may name, the form
// loaded before every input, and the checks run on each input. A check answers an empty text when
// the input passes and else says what went wrong, so that libFuzzer and GoogleTest report alike.
#pragma once

#include <string>
#include <string_view>

// Starts the units, registers the demo components and the fuzz classes and loads the earlier
// form (the demo form with links that wait for pins of a form Form2); once per process.
void StartFuzzForms();

// The form reader on any text, read next to the earlier form. A refused read (one EReadError or
// EClassNotFound) leaves no component, pin, placeholder or state link behind and the earlier form
// writes the same text; an accepted one writes text that reads back and writes the same text
// again, and reading that text changes the earlier form as the input did.
std::string CheckFormText(std::string_view Text);

// The tokenizer alone: the text splits into tokens or stops at one EReadError; lines and columns
// never go back, and every token written again reads back as the same token.
std::string CheckTokens(std::string_view Text);

// One connection property of a small form with a pin of every kind: the first byte picks the
// property and the form name it is stored under, the rest is its value; checked as CheckFormText.
std::string CheckPropertyValue(std::string_view Data);
// The form CheckPropertyValue builds from its input.
std::string PropertyValueForm(std::string_view Data);
