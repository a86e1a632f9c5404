#pragma once
// Builds widgets from package descriptions.
#include <memory>

#include "kit/ui_toolkit/package_desc.h"

namespace kit::ui {

class Package;
class UIObject;

// Null for an unknown kind, an item nested too deep (a package item that contains itself) or once
// `budget` widgets were made.
std::shared_ptr<UIObject> BuildWidget(const WidgetDesc& d, const Package& pkg, int depth, int& budget);

}  // namespace kit::ui
