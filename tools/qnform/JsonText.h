// JSON strings for qnform's --json output.
#pragma once

#include <string>
#include <string_view>

// Text as a JSON string, quotes included; control characters as \u escapes.
std::string JsonString(std::string_view Text);
