#pragma once
namespace binding {
class Registry;
}

namespace mrv {
// CS.mrv.Road: the demo scripts' notes (Note) and the run's settings (Setting).
void RegisterBoot(binding::Registry& r);
}  // namespace mrv
