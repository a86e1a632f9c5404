#pragma once
// The on-screen log console: collects the engine's log messages, and when switched on by the stored
// preference "OpenError" draws the uncaught errors, a "Debug" toggle and a log window; also measures
// the frame rate on real time.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/debug.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/gui.h"

class fpsPrint : public engine::Behaviour {
  public:
    struct ConsoleMessage {
        std::string message;
        engine::LogType type;
    };

    inline static engine::Ref<fpsPrint> instance;
    inline static bool debugMode = false;

    bool debug_FPS = false;
    bool _IsGetFPS = false;

    fpsPrint();

    float GetCurrFPS() const { return _currFPS; }
    static void setOpenError();
    static void setCloseError();

    // Console contents (copies; safe from any thread).
    std::vector<ConsoleMessage> Messages() const;
    std::vector<std::string> Exceptions() const;
    bool displayed() const { return _display; }

    // The engine's log-message event handler (any thread).
    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);

    static engine::Color FpsColor(float fps);

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;

  private:
    void DrawWindow(int id);

    float _updateInterval = 1;
    double _lastInterval = 0;
    int _frames = 0;
    float _currFPS = 0;
    std::vector<std::string> listExceptions;  // guarded by _lockSign too: the event may come from any thread
    std::vector<ConsoleMessage> _messageList;
    mutable std::mutex _lockSign;
    bool _display = false;
    bool _collapse = false;
    engine::Vector2 _scrollPos;
    std::string _logButtonName = "关闭日志";
    engine::GUIContent _clearLabel{"Clear", "Clear the contents of the console."};
    engine::GUIContent _collapseLabel{"Collapse", "Hide repeated messages."};
    engine::Rect _logButtonRect;
    engine::Rect _logWindowRect;
    engine::Rect _dragRect{0, 0, 10000, 20};
    engine::GUIStyle _labStyle, _labStyle2, _labErrorStyle;
    uint64_t listener_ = 0;
    bool registered_ = false;  // this console became `instance`
};
