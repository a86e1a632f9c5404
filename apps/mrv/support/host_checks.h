#pragma once
// What the content build checks against the host itself: the package name is a channel kind, and a
// prefab's component types are components the host exports.
#include <string>

#include "assetbundles/pack/pack_builder.h"

namespace mrv::app {

bool IsChannelKind(const std::string& packageName, std::string& why);
bool IsComponentType(const std::string& typeName);
// Sets both checks on the build's options.
void AddHostChecks(pack::PackOptions& options);

}  // namespace mrv::app
