#pragma once
// Time of the current world (zeros without one). Inside FixedUpdate, time and deltaTime are the fixed-step
// values.
namespace engine {

// The clock of one world, advanced by its frame loop.
struct TimeState {
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0, fixedDeltaTime = 0.02, timeScale = 1, maximumDeltaTime = 1.0 / 3.0;
    double realtime = 0;  // seconds since start-up
    int frameCount = 0;
    bool inFixedStep = false;
};

// The current world's clock and its real seconds since start-up (null and 0 without a world); the world
// provides them, so time needs no world.
TimeState* CurrentTimeState();
double CurrentRealtime();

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
