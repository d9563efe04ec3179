// Runs work on a thread whose stack has a given size, for tests that show a path does not
// recurse along a long chain (a recursion deep enough crashes on a small stack).
#pragma once

#include "pins/core/QnException.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

namespace PinTest {

// Runs Work on a thread with a stack of Bytes and waits for it.
inline void OnThreadWithStack(std::size_t Bytes, const std::function<void()>& Work) {
  pthread_attr_t Attributes;
  pthread_attr_init(&Attributes);
  pthread_attr_setstacksize(&Attributes, Bytes);
  pthread_t Thread;
  auto Run = [](void* Arg) -> void* {
    (*static_cast<const std::function<void()>*>(Arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&Thread, &Attributes, Run, const_cast<std::function<void()>*>(&Work)),
            0);
  pthread_join(Thread, nullptr);
  pthread_attr_destroy(&Attributes);
}

// Runs Send on a thread with a stack of 1 MB, where a chain of a few thousand stages does not fit,
// and returns the message of the framework's exception it raised ("" when it raised none).
inline std::string FrameworkErrorOnSmallStack(const std::function<void()>& Send) {
  std::string Message;
  OnThreadWithStack(std::size_t{1} << 20, [&] {
    try {
      Send();
    } catch (const EQnException& Error) {
      Message = Error.what();
    }
  });
  return Message;
}

} // namespace PinTest
