#pragma once
// The UI toolkit in one include.
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/object_factory.h"
#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/timers.h"
#include "kit/ui_toolkit/ui_config.h"
#include "kit/ui_toolkit/ui_object.h"
