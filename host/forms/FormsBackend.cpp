/*
 * Keeps the installed backend in one atomic pointer, which is stored and loaded but never freed
 * here.
 */
#include "host/forms/internal/FormsBackend.h"

#include <atomic>

namespace QnHost {

namespace {
std::atomic<TFormsBackend*> Installed{nullptr};
}

void SetFormsBackend(TFormsBackend* Backend) {
  Installed.store(Backend);
}

TFormsBackend* FormsBackend() {
  return Installed.load();
}

} // namespace QnHost
