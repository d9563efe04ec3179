// The standard data types of the pin framework: stream interfaces, the operations that carry
// values, typed source and sink pins, the Boolean state pin and the standard format converters.
#pragma once

#include "stdtypes/QnBoolStatePin.h"
#include "stdtypes/QnStdConverters.h"
#include "stdtypes/QnStdOperations.h"
#include "stdtypes/QnStdSinkPins.h"
#include "stdtypes/QnStdSourcePins.h"
#include "stdtypes/QnStdStreams.h"
#include "stdtypes/QnStdTypesUnit.h"
