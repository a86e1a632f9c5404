#pragma once
// The updaters' services as this host provides them (the host installs them at start).
#include "update/update_host.h"

namespace mrv {

UpdateHost MakeDefaultUpdateHost();

}  // namespace mrv
