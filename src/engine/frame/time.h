#pragma once
// Time of the current world (zeros without one). Inside FixedUpdate, time and deltaTime are the fixed-step
// values.
namespace engine {

class Time {
  public:
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float s);
    static float timeScale();
    static void SetTimeScale(float s);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float s);
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static int frameCount();
};

}  // namespace engine
