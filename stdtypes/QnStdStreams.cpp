/*
 * Gives the any-operation data type its delivery route: query the handler for the stream, then
 * dispatch.
 */
#include "stdtypes/QnStdStreams.h"

using namespace QnHost;

TQnNotifyResult SendToDataStream(TQnPin*, IQnStream* Handler, PDataTypeID DataTypeID,
                                 IQnNotifyOperation* Operation, TQnNotifyState State) {
  TIntfRef<IQnDataStream> Stream = Supports<IQnDataStream>(Handler);
  // The stream's own answer passes back unchanged.
  return Stream ? Stream->DispatchData(DataTypeID, Operation, State) : TQnNotifyResult{};
}
