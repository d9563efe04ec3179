// Delivery tracing: with the environment variable QNPINS_TRACE set when the program starts (to
// 1, or to comma-separated patterns of pin full names with * for any text), or after
// QnSetTrace, each delivery of a source pin writes one line: thread, source, sink, data type,
// converter if any, and the value when its data type has a renderer. The lines go to standard
// error, or to a callback the program sets. Off, a delivery pays one relaxed load.
#pragma once

#include "host/system/Guid.h"

#include <atomic>
#include <string>

struct IQnNotifyOperation;

// Whether tracing is on: what a delivery asks, once.
extern std::atomic<bool> QnTraceOn;
// Whether deliveries are traced.
inline bool QnTracing() {
  return QnTraceOn.load(std::memory_order_relaxed);
}

// Traces the deliveries whose source or sink full name matches one of the comma-separated
// patterns (* stands for any text; "1" or "*": every delivery); "" or "0" turns tracing off.
// QNPINS_TRACE, read when the program starts, is passed here. Never fails.
void QnSetTrace(const std::string& Patterns);

// Where the lines go: Callback receives each line (without a line end), on the delivering
// thread; null: standard error. Never fails.
using TQnTraceCallback = void (*)(const std::string& Line);
void QnSetTraceCallback(TQnTraceCallback Callback);

// How a traced line shows the value of an operation of the data type; the renderer answers empty
// for an operation it cannot show. A data type without one shows no value; registering again
// replaces the renderer. Never fails.
using TQnValueRenderer = std::string (*)(IQnNotifyOperation* Operation);
void QnRegisterValueRenderer(const QnHost::TGUID& DataTypeID, TQnValueRenderer Renderer);
