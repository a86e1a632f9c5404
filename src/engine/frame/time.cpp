/*
 * Each call looks up the current world's clock afresh and narrows its doubles to float where the
 * signature asks for it. Plain time and its delta switch to the fixed-step pair while inFixedStep
 * is set; the other readings ignore that flag. With no world the getters return what a new
 * TimeState holds (zeros, 0.02, 1, 1/3) and the setters do nothing.
 */
#include "engine/frame/time.h"

namespace engine {
namespace {
TimeState* T() {
    return CurrentTimeState();
}
}  // namespace

float Time::time() {
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    TimeState* t = T();
    return t ? (t->inFixedStep ? t->fixedTime : t->time) : 0.0;
}
float Time::deltaTime() {
    TimeState* t = T();
    return t ? static_cast<float>(t->inFixedStep ? t->fixedDeltaTime : t->deltaTime) : 0.0f;
}
float Time::unscaledTime() {
    return T() ? static_cast<float>(T()->unscaledTime) : 0.0f;
}
float Time::unscaledDeltaTime() {
    return T() ? static_cast<float>(T()->unscaledDeltaTime) : 0.0f;
}
float Time::fixedTime() {
    return T() ? static_cast<float>(T()->fixedTime) : 0.0f;
}
float Time::fixedDeltaTime() {
    return T() ? static_cast<float>(T()->fixedDeltaTime) : 0.02f;
}
void Time::SetFixedDeltaTime(float s) {
    // NaN fails the comparison just as zero and negatives do, and the old step stays.
    if (T() && s > 0) T()->fixedDeltaTime = s;
}
float Time::timeScale() {
    return T() ? static_cast<float>(T()->timeScale) : 1.0f;
}
void Time::SetTimeScale(float s) {
    // Zero is accepted here, unlike for the two step limits; negatives and NaN keep the old scale.
    if (T() && s >= 0) T()->timeScale = s;
}
float Time::maximumDeltaTime() {
    return T() ? static_cast<float>(T()->maximumDeltaTime) : 1.0f / 3.0f;
}
void Time::SetMaximumDeltaTime(float s) {
    if (T() && s > 0) T()->maximumDeltaTime = s;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    return CurrentRealtime();
}
int Time::frameCount() {
    return T() ? T()->frameCount : 0;
}

}  // namespace engine
