// The toolkit's loaders after the boot registered the loader extension: every loader a script makes is
// the project's loader, with the widget's members and its own.
#include <gtest/gtest.h>

#include "binding/binding.h"
#include "host/lua_exports.h"
#include "kit/ui_toolkit/object_factory.h"

namespace {

TEST(UiToolkitLoader, ScriptLoadersAreTheExtensionWithWidgetMembers) {
    binding::Registry r;
    mrv::RegisterAllExports(r);
    binding::LuaEnv env;
    env.Install(r);
    env.DoString(R"lua(
      CS.MyGLoader.RegisterAsLoaderExtension()
      local l = CS.UI.ImageLoader()
      l:SetXY(3, 4); l:SetSize(10, 10)
      assert(l.x == 3 and l.width == 10, "widget members")
      l:SetScale9GridConfig(1, 2, 3, 4)
      local p = CS.UI.Panel(); p:AddChild(l)
      assert(p:GetChildAt(0) == l and l.parent == p)
    )lua",
                 "test");
    kit::ui::ObjectFactory::Clear();
}

}  // namespace
