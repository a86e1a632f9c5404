#pragma once
// A modal dialog with a title, a message and one to three buttons, built from the engine's own UI so that
// it works before any UI package is loaded. The Lua side hands in the dialog's object (UIGameObject).
#include <functional>
#include <string>

#include "core/mono_singleton.h"
#include "engine/frame/frame_task.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

class UINoticeTip : public MonoSingleton<UINoticeTip> {
  public:
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> UIGameObject() const { return go; }
    void SetUIGameObject(engine::Ref<engine::GameObject> value);
    void InitGo(const engine::Ref<engine::GameObject>& dialog);

    void ShowOneButtonTip(const std::string& title, const std::string& content, const std::string& btnText,
                          Callback callback);
    void ShowTwoButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                          const std::string& btnText2, Callback callback1, Callback callback2);
    void ShowThreeButtonTip(const std::string& title, const std::string& content, const std::string& btnText1,
                            const std::string& btnText2, const std::string& btnText3, Callback callback1,
                            Callback callback2, Callback callback3);
    void HideTip();
    // Ends in the first frame in which a button has been pressed.
    engine::Task WaitForResponse();
    bool isDone() const;
    float progress() const { return 0; }
    void Dispose() override;

    bool IsShowing() const { return isShowing_; }
    static int LastClickIndex;

    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::Text> titleText, noticeText;
    engine::Ref<engine::Text> buttonOneText, buttonTwoText, buttonThreeText;
    engine::Ref<engine::Button> buttonOne, buttonTwo, buttonThree;
    engine::Ref<engine::GameObject> buttonOneGo, buttonTwoGo, buttonThreeGo;

  private:
    bool BeginShow();
    void ResetView(bool isShow);
    void BindCallback(int index, const engine::Ref<engine::Button>& button, Callback callback);

    bool isShowing_ = false;
};
