// EQnException, the framework's own exception: raised when deliveries through one pin nest deeper
// than the pin allows, which means a loop that no functional dependency protects.
#pragma once

#include "host/system/Exceptions.h"

class EQnException : public Exception {
public:
  using Exception::Exception;
};

inline constexpr const char* QnPinDependsOnItselfMessage =
    "The pin depends on itself. Please protect with functional dependency.";
