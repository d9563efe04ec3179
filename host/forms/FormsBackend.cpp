#include "host/forms/internal/FormsBackend.h"

#include <atomic>

namespace {
std::atomic<TFormsBackend*> Installed{nullptr};
}

void SetFormsBackend(TFormsBackend* Backend) {
  Installed.store(Backend);
}

TFormsBackend* FormsBackend() {
  return Installed.load();
}
