/*
 * Makes placeholder pins through one process-wide function pointer, set at run time; until it is
 * set, the result is null and callers must test for it.
 */
#include "pins/links/internal/QnPlaceholderFactory.h"

#include <atomic>

using namespace QnHost;

namespace {
std::atomic<TQnPlaceholderFactory> GPlaceholderFactory{nullptr};
} // namespace

void SetQnPlaceholderFactory(TQnPlaceholderFactory Factory) {
  GPlaceholderFactory.store(Factory, std::memory_order_release);
}

TQnBasicPin* MakeQnPlaceholder(TComponent* Root, TQnPinType AType, const std::string& IdentName,
                               const std::string& DisplayName, const std::string& CreatedFrom) {
  // Loaded once, so the null test and the call use the same pointer even if another thread stores
  // a different one in between.
  TQnPlaceholderFactory Factory = GPlaceholderFactory.load(std::memory_order_acquire);
  return Factory ? Factory(Root, AType, IdentName, DisplayName, CreatedFrom) : nullptr;
}
