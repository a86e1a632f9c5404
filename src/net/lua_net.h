#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// CS.Networks (the TCP client, its queues, semaphore and address helper) and CS.CustomDataStruct
// (StreamBuffer, StreamBufferPool); CS.SimpleHttp and CS.HttpInfo.
void RegisterNet(binding::Registry& r);
}  // namespace mrv
