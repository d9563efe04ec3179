// The host's exception family: every error the framework or the host raises derives from Exception.
#pragma once

#include <stdexcept>
#include <string>

namespace QnHost {

// The base of every error the host and the framework raise: a message.
class Exception : public std::runtime_error {
public:
  // An exception that says Message.
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  // The text the exception was raised with.
  std::string Message() const { return what(); }
};

// A call of an operation that the class declares but does not supply.
class EAbstractError : public Exception {
public:
  EAbstractError() : Exception("Abstract Error") {}
};

// An index outside a list's bounds.
class EListError : public Exception {
public:
  using Exception::Exception;
};

// An assignment between incompatible objects, or text that is not a valid GUID.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// The base of the form stream's errors.
class EStreamError : public Exception {
public:
  using Exception::Exception;
};

// Malformed form stream input; the message names the line, the column and the property.
class EReadError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A value the form stream cannot write.
class EWriteError : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// A class name that is not registered.
class EClassNotFound : public Exception {
public:
  using Exception::Exception;
};

} // namespace QnHost
