#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// The core services under CS: Logger, LoggerHelper, fpsPrint, GameUtility, Setting, CoroutineSystem.
void RegisterCore(binding::Registry& r);
}  // namespace mrv
