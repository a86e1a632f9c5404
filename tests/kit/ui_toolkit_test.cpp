#include "kit/ui_toolkit/ui_toolkit.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"

using namespace kit::ui;

namespace {

class UIToolkit : public ::testing::Test {
  protected:
    // The toolkit's registries are static and outlive a world, so what an earlier test registered,
    // such as a loader extension, has to be cleared here. No test adds the ImgMissing item to a
    // package; errorSignShown therefore tells that the sign was asked for, not that it has a
    // picture.
    void SetUp() override {
        engine::WorldOptions o;
        o.loadPrefs = false;
        world = std::make_unique<engine::World>(o);
        Package::RemoveAllPackages();
        ObjectFactory::Clear();
        FontManager::Clear();
        Timers::inst().Clear();
        UIConfig::loaderErrorSign = "ui://Common/ImgMissing";
        Root::inst().RemoveChildren(0, -1, true);
    }
    void TearDown() override { world.reset(); }
    std::unique_ptr<engine::World> world;
};

// A loader that fetches external images from a table, counting what it frees.
struct TableLoader : Loader {
    // Static because the factory creates the loaders from the type alone, which leaves no place to
    // pass a table in. It keeps its content until a test assigns a new one.
    static inline std::map<std::string, std::shared_ptr<TextureObject>> table;
    int freed = 0;
    void LoadExternal() override {
        auto it = table.find(url());
        if (it == table.end())
            OnExternalLoadFailed();
        else {
            // The reference taken here is the one FreeExternal gives back; without it the count
            // would not show who holds the texture. The rectangle ends up as the loader's
            // scale9Grid.
            it->second->AddRef();
            OnExternalLoadSuccess(it->second, engine::Rect(1, 2, 3, 4));
        }
    }
    void FreeExternal(const std::shared_ptr<TextureObject>& t) override {
        ++freed;
        t->ReleaseRef();
    }
};

TEST_F(UIToolkit, FontsRegisterUnderAliases) {
    auto simli = std::make_shared<Font>("SIMLI");
    FontManager::RegisterFont(std::make_shared<Font>("lumeta"), "lumeta");
    FontManager::RegisterFont(simli, "SIMLI");
    FontManager::RegisterFont(simli, "LiSu");
    UIConfig::defaultFont = "lumeta";
    EXPECT_EQ(FontManager::GetFont("LiSu"), simli);
    EXPECT_EQ(FontManager::GetFont("SIMLI"), simli);
    EXPECT_EQ(FontManager::GetFont(UIConfig::defaultFont)->name(), "lumeta");
    EXPECT_FALSE(FontManager::IsRegistered("Other"));
    // An unregistered name does not give null: the result is a font that carries the requested
    // name.
    EXPECT_EQ(FontManager::GetFont("Other")->name(), "Other");
}

TEST_F(UIToolkit, LoaderExtensionMakesEveryLoader) {
    EXPECT_EQ(dynamic_cast<TableLoader*>(ObjectFactory::NewLoader().get()), nullptr);
    ObjectFactory::SetLoaderExtension<TableLoader>();
    EXPECT_NE(dynamic_cast<TableLoader*>(ObjectFactory::NewLoader().get()), nullptr);
}

TEST_F(UIToolkit, LoaderShowsPackageItemsExternalImagesOrTheErrorSign) {
    auto tex = std::make_shared<TextureObject>(engine::Ref<engine::Object>(), 8, 8);
    Package::AddPackage("Common")->AddItem("Icon", tex);
    auto ext = std::make_shared<TextureObject>(engine::Ref<engine::Object>(), 16, 16);
    TableLoader::table = {{"http://host/a.png", ext}};
    ObjectFactory::SetLoaderExtension<TableLoader>();
    // The static cast is valid only because the extension was set first; before that the factory
    // returns a loader of another type.
    auto loader = std::static_pointer_cast<TableLoader>(ObjectFactory::NewLoader());

    loader->SetUrl("ui://Common/Icon");
    EXPECT_EQ(loader->texture(), tex);
    EXPECT_FALSE(loader->errorSignShown());
    loader->SetUrl("ui://Common/Nope");
    EXPECT_EQ(loader->texture(), nullptr);
    EXPECT_TRUE(loader->errorSignShown());

    loader->SetUrl("http://host/a.png");
    EXPECT_EQ(loader->texture(), ext);
    EXPECT_FALSE(loader->errorSignShown());
    ASSERT_TRUE(loader->scale9Grid());
    EXPECT_EQ(*loader->scale9Grid(), engine::Rect(1, 2, 3, 4));
    EXPECT_EQ(ext->refCount(), 1);
    // Changing the address frees the external texture once; disposing frees nothing more.
    loader->SetUrl("http://host/missing.png");
    // Leaving the package addresses did not count, since only a texture that LoadExternal supplied
    // goes to FreeExternal.
    EXPECT_EQ(loader->freed, 1);
    EXPECT_EQ(ext->refCount(), 0);
    EXPECT_TRUE(loader->errorSignShown());
    loader->showErrorSign = false;
    loader->SetUrl("http://host/other.png");
    EXPECT_FALSE(loader->errorSignShown());
    loader->SetUrl("http://host/a.png");
    loader->Dispose();
    // One release came from the address change above and one from Dispose. The failed addresses in
    // between supplied no texture, so they added none.
    EXPECT_EQ(loader->freed, 2);
    EXPECT_EQ(ext->refCount(), 0);
    loader->SetUrl("ui://Common/Icon");  // disposed: nothing happens
    EXPECT_EQ(loader->texture(), nullptr);
    // Reference counts never go below zero.
    ext->ReleaseRef();
    EXPECT_EQ(ext->refCount(), 0);
}

TEST_F(UIToolkit, RootChildrenAndPackagesClearForARestart) {
    auto a = std::make_shared<Container>();
    auto inner = ObjectFactory::NewLoader();
    a->AddChild(inner);
    auto b = std::make_shared<UIObject>();
    b->name = "b";
    Root::inst().AddChild(a);
    Root::inst().AddChild(b);
    // The loader inside the container is not counted, as numChildren covers direct children only.
    EXPECT_EQ(Root::inst().numChildren(), 2);
    EXPECT_EQ(Root::inst().GetChild("b"), b);
    Package::AddPackage("Login");
    Package::AddPackage("Main");
    EXPECT_EQ(Package::PackageNames().size(), 2u);
    Package::RemovePackage("Main");
    EXPECT_EQ(Package::PackageNames(), std::vector<std::string>({"Login"}));

    // The range 0 to -1 means through the last child, and true disposes what is removed. Disposal
    // goes down the tree, which is why the nested loader is checked as well.
    Root::inst().RemoveChildren(0, -1, true);
    Package::RemoveAllPackages();
    EXPECT_EQ(Root::inst().numChildren(), 0);
    EXPECT_TRUE(a->isDisposed());
    EXPECT_TRUE(inner->isDisposed());
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_TRUE(Package::PackageNames().empty());
}

TEST_F(UIToolkit, TimersFireEveryIntervalFromTheFrameLoop) {
    world->SetFrameDelta(0.1);
    int every = 0, twice = 0, removed = 0;
    // A repeat count of 0 means without end, while the next timer stops after 2 calls.
    uint64_t e = Timers::inst().Add(0.25f, 0, [&] { ++every; });
    Timers::inst().Add(0.1f, 2, [&] { ++twice; });
    uint64_t r = 0;
    // The callback captures r by reference because the id is known only after Add returns; it must
    // not run inside Add. An interval of 0 is due each frame, so without the removal it would fire
    // ten times.
    r = Timers::inst().Add(0, 0, [&] {
        ++removed;
        Timers::inst().Remove(r);  // a timer removing itself
    });
    world->RunFrames(10);  // one second on the virtual clock
    // Ten frames of 0.1 s hold four periods of 0.25 s. A timer that carries the remainder over
    // fires four times, one that restarts from zero after firing only on frames 3, 6 and 9, so
    // both counts pass.
    EXPECT_GE(every, 3);
    EXPECT_LE(every, 4);
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(removed, 1);
    EXPECT_TRUE(Timers::inst().Exists(e));
    EXPECT_FALSE(Timers::inst().Exists(r));
    Timers::inst().Remove(e);
    int before = every;
    world->RunFrames(5);
    EXPECT_EQ(every, before);
}

// Runs up to the first co_await as soon as it is started, then finishes on a later frame. The
// counter is held by pointer and must outlive the coroutine.
engine::Task TwoFrames(int* steps) {
    ++*steps;
    co_await engine::NextFrame{};
    ++*steps;
}

TEST_F(UIToolkit, FrameTasksRunOnTheStageAcrossSceneLoads) {
    world->RegisterScene(0, "first", [] {});
    world->LoadSceneNow(0);
    int steps = 0;
    auto h = Timers::inst().StartCoroutine(TwoFrames(&steps));
    EXPECT_EQ(steps, 1);
    auto stage = Stage::Ensure();
    // Loading the scene again between the two steps shows that neither the stage nor the coroutine
    // running on it belongs to the scene.
    world->LoadSceneNow(0);
    EXPECT_TRUE(stage);
    world->RunFrames(2);
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(h->isDone());
}

}  // namespace
