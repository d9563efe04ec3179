// The pin framework for component writers. A component with an integer input that sends twice
// each value it receives out of an integer output (the typed pins come from stdtypes/QnStdTypes.h,
// TComponent, New and Free from the host layer's namespace):
//
//   using namespace QnHost;
//   class TDoubler : public TComponent {
//   public:
//     explicit TDoubler(TComponent* AOwner) : TComponent(AOwner),
//         FOutput(New<TQnIntegerSourcePin>(this)), FInput(New<TQnIntegerSinkPin>(this,
//             TQnIntegerChangeEvent::Of<&TDoubler::Changed>(this), nullptr)) {}
//     ~TDoubler() override { Free(FInput); Free(FOutput); }
//     void Changed(TQnPin*, int32_t AValue) { FOutput->SetValue(2 * AValue); }
//     TQnIntegerSourcePin* FOutput;
//     TQnIntegerSinkPin* FInput;
//   };
//
// Other->FInput->Connect(Doubler->FOutput) links two of them; each SetValue then reaches every
// linked sink. Programs call StartQnPinsUnit (or StartQnStdTypesUnit) once before making pins.
#pragma once

#include "pins/core/QnDataTypes.h"
#include "pins/core/QnException.h"
#include "pins/core/QnLockMonitors.h"
#include "pins/core/QnNotifyOperation.h"
#include "pins/core/QnObservers.h"
#include "pins/links/QnDeliveryTrace.h"
#include "pins/links/QnFormatConverter.h"
#include "pins/links/QnLinkRefusal.h"
#include "pins/links/QnPin.h"
#include "pins/links/QnPinDataTypes.h"
#include "pins/links/QnSinkPin.h"
#include "pins/links/QnSourcePin.h"
#include "pins/lists/QnPinList.h"
#include "pins/lists/QnPinListOwner.h"
#include "pins/persist/QnComponentClasses.h"
#include "pins/persist/QnLoadReport.h"
#include "pins/state/QnStateDispatcher.h"
#include "pins/state/QnStatePin.h"
#include "pins/unit/QnUnit.h"
