#pragma once
// The boot component of the first scene: its creation starts the boot frame task, which brings the core
// services up in a fixed order and ends by loading the Lua launcher. Loading the first scene again (the
// updater's restart) runs the whole sequence again on the singletons that already exist.
#include <memory>
#include <string>

#include "engine/frame/frame_task.h"
#include "engine/scene/behaviour.h"

class BaseAssetBundleAsyncLoader;

class GameLaunch : public engine::Behaviour {
  public:
    // Set by the boot task right after the Lua host started; the task then waits on it.
    bool luaManagerIsStartUp = false;

    engine::Task StartGame();
    engine::Task InitAppVersion();
    engine::Task InitPackageName();

    static constexpr const char* kLoginBundle = "uipackages.login.assetbundle";
    static constexpr const char* kLauncherModule = "Launcher.LauncherMain";

  protected:
    void Awake() override;

  private:
    void RecordTimeStamp();
    // Information line: `format` with {0} = whole milliseconds since the recorded time stamp.
    void TimingLine(const char* format);

    double timeStamp_ = 0;
    uint64_t bootSpan_ = 0;  // the profiler's span of the step being timed
    std::shared_ptr<BaseAssetBundleAsyncLoader> loader_;
};
