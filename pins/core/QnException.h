// EQnException, the framework's own exception: raised when deliveries through one pin nest deeper
// than the pin allows, which means a loop that no functional dependency protects.
#pragma once

#include "host/system/Exceptions.h"

// Raised by a delivery that nests too deep (a loop of links); it passes out to the code that
// sent the value.
class EQnException : public QnHost::Exception {
public:
  using Exception::Exception;
};

// The message of the EQnException raised when deliveries through one pin nest too deep.
inline constexpr const char* QnPinDependsOnItselfMessage =
    "The pin depends on itself. Please protect with functional dependency.";
