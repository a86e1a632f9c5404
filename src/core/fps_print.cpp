/*
 * Collects log messages through an engine listener and draws them as an in-game console, with an
 * optional frame-rate label. OnEnable subscribes and OnDisable unsubscribes; in between, HandleLog
 * may run on any thread, so it and the drawing code share the two message lists under _lockSign.
 * Update measures the frame rate that OnGUI shows. The static debugMode, loaded from the stored
 * preference, decides whether the console is drawn, but messages are collected either way.
 */
#include "core/fps_print.h"

#include <cstdio>

#include "engine/app/application.h"
#include "engine/app/player_prefs.h"
#include "engine/frame/time.h"

using engine::Color;
using engine::GUI;
using engine::GUILayout;
using engine::LogType;
using engine::Rect;

namespace {
constexpr const char* kIgnoredError = "AsyncUploadManager: Failed to close file archive";
constexpr const char* kSeparator = "\n------------------------------------------------------------\n";
}  // namespace

fpsPrint::fpsPrint() {
    // Measured at creation.
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    _logButtonRect = Rect(10, 10, w - 20, 40);
    _logWindowRect = Rect(10, 60, w - 20, h - 60);
    _lastInterval = engine::Time::realtimeSinceStartupAsDouble();
}

void fpsPrint::Awake() {
    if (instance) {
        engine::Debug::LogError("multi instance!");
        return;
    }
    instance = SelfRef<fpsPrint>();
    // A second console returns before this line, so its destruction cannot clear the instance that
    // belongs to the first.
    registered_ = true;
    debugMode = engine::PlayerPrefs::GetInt("OpenError", 0) == 1;
}

void fpsPrint::Start() {
    _labStyle.fontSize = 30;
    _labStyle2.fontSize = engine::Screen::width() / 50;
    _labErrorStyle.fontSize = 18;
    _labErrorStyle.textColor = Color::red();
    _lastInterval = engine::Time::realtimeSinceStartupAsDouble();
    _frames = 0;
    debugMode = engine::PlayerPrefs::GetInt("OpenError", 0) == 1;
}

void fpsPrint::OnEnable() {
    // Zero means not subscribed. The test prevents a second subscription, which would store each
    // message twice.
    if (listener_ != 0) return;
    // The reference keeps the console's memory alive while the engine may still call the listener.
    auto self = SelfRef<fpsPrint>();
    listener_ = engine::Debug::AddLogListener(
        [self](const std::string& c, const std::string& s, LogType t) { self->HandleLog(c, s, t); });
}

void fpsPrint::OnDisable() {
    if (listener_ == 0) return;
    engine::Debug::RemoveLogListener(listener_);
    listener_ = 0;
}

void fpsPrint::OnDestroy() {
    // Ends the subscription if it is still active, since the listener holds a reference to this
    // console; after an earlier OnDisable the call does nothing.
    OnDisable();
    if (registered_ && instance.get() == this) instance = nullptr;
}

void fpsPrint::HandleLog(const std::string& condition, const std::string& stackTrace, LogType type) {
    std::lock_guard lock(_lockSign);
    if (type == LogType::Error || type == LogType::Exception) {
        // Leaves before both lists are touched, so this known message shows up neither among the
        // errors nor in the window.
        if (condition.find(kIgnoredError) != std::string::npos) return;
        listExceptions.push_back(condition + "\n" + stackTrace);
    }
    // Drops the oldest hundred at once, as erasing from the front of a vector shifts the rest each
    // time. With 201 stored, 101 remain and the new message makes 102.
    if (_messageList.size() > 200) _messageList.erase(_messageList.begin(), _messageList.begin() + 100);
    _messageList.push_back({kSeparator + condition + "\n" + stackTrace, type});
}

std::vector<fpsPrint::ConsoleMessage> fpsPrint::Messages() const {
    std::lock_guard lock(_lockSign);
    return _messageList;
}

std::vector<std::string> fpsPrint::Exceptions() const {
    std::lock_guard lock(_lockSign);
    return listExceptions;
}

void fpsPrint::setOpenError() {
    debugMode = true;
    engine::PlayerPrefs::SetInt("OpenError", 1);
    engine::PlayerPrefs::Save();
}

void fpsPrint::setCloseError() {
    debugMode = false;
    engine::PlayerPrefs::SetInt("OpenError", 0);
    engine::PlayerPrefs::Save();
}

// The limits belong to the better colour: exactly 10 is yellow and exactly 25 is green.
Color fpsPrint::FpsColor(float fps) {
    if (fps < 10) return Color::red();
    if (fps < 25) return Color::yellow();
    return Color::green();
}

void fpsPrint::Update() {
    if (!debug_FPS && !_IsGetFPS) return;
    ++_frames;
    double now = engine::Time::realtimeSinceStartupAsDouble();  // real time, not scaled game time
    if (_lastInterval + _updateInterval < now) {
        // Divides by the time that really passed, not by the nominal interval: 90 frames in 1.5
        // seconds give 60.
        _currFPS = static_cast<float>(_frames / (now - _lastInterval));
        _frames = 0;
        _lastInterval = now;
    }
}

void fpsPrint::OnGUI() {
    if (debug_FPS) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "FPS:%.2f", _currFPS);
        // A copy, so that the colour for this frame rate does not stick to the shared style.
        engine::GUIStyle s = _labStyle;
        s.textColor = FpsColor(_currFPS);
        GUILayout::Label(buf, s);
    }
    if (!debugMode) return;
    if (engine::Application::platform() != engine::RuntimePlatform::WindowsPlayer) {
        // Exceptions returns a copy, so the lock is not held while the labels are drawn.
        for (const auto& line : Exceptions()) GUILayout::Label(line, _labErrorStyle);
    }
    _display = GUI::Toggle(Rect(engine::Screen::width() / 2.0f, 10, 200, 30), _display, "Debug");
    if (!_display) return;
    GUI::skin().textField.fontSize = 18;
    GUI::skin().button.fontSize = 18;
    if (GUI::Button(_logButtonRect, _logButtonName)) _display = false;
    _logWindowRect = GUI::Window(
        121121, _logWindowRect, [this](int id) { DrawWindow(id); }, "LogInfo");
}

void fpsPrint::DrawWindow(int) {
    {
        // The inner block releases the lock before the Clear button takes it again; std::mutex is
        // not recursive, so one shared scope would deadlock.
        std::lock_guard lock(_lockSign);
        _scrollPos = GUILayout::BeginScrollView(_scrollPos);
        for (size_t i = 0; i < _messageList.size(); ++i) {
            const auto& m = _messageList[i];
            // Compares with the direct predecessor only: A, A, B, A is shown as A, B, A.
            if (_collapse && i > 0 && m.message == _messageList[i - 1].message) continue;
            engine::GUIStyle s = _labStyle2;
            if (m.type == LogType::Error || m.type == LogType::Exception)
                s.textColor = Color::green();
            else if (m.type == LogType::Warning)
                s.textColor = Color::yellow();
            else
                s.textColor = Color::white();
            GUILayout::Label(m.message, s);
        }
        GUILayout::EndScrollView();
    }
    GUILayout::BeginHorizontal();
    if (GUILayout::Button(_clearLabel)) {
        std::lock_guard lock(_lockSign);
        _messageList.clear();
        listExceptions.clear();
    }
    _collapse = GUILayout::Toggle(_collapse, _collapseLabel);
    GUILayout::EndHorizontal();
    GUI::DragWindow(_dragRect);
}
