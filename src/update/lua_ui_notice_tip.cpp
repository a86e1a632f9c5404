/*
 * Exposes the notice dialog to scripts by mapping names to calls on UINoticeTip. Most entries act
 * on the instance they are called on, while Instance and LastClickIndex are static and need no
 * object. A script sets UIGameObject first, then calls one of the Show methods, and then waits
 * through WaitForResponse or polls isDone.
 */
#include "update/lua_ui_notice_tip.h"

#include "binding/binding.h"
#include "binding/engine_convert.h"
#include "update/ui_notice_tip.h"

void RegisterUINoticeTip(binding::Registry& r) {
    using S = const std::string&;
    // isDone is a property and IsDone a method over the same function, so scripts can use either
    // form. Each Show method is registered twice under one name: without callbacks and with them.
    r.Class<UINoticeTip>("UINoticeTip")
        .Summary("Modal dialog with a title, a message and one to three buttons, made of engine UI elements.")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", [] { return UINoticeTip::Instance().shared(); })
        .Method("Startup", [](UINoticeTip& t) { t.Startup(); })
        .StaticProperty(
            "LastClickIndex", [] { return UINoticeTip::LastClickIndex; },
            [](int v) { UINoticeTip::LastClickIndex = v; })
        .Property(
            "UIGameObject", &UINoticeTip::UIGameObject,
            [](UINoticeTip& t, engine::Ref<engine::GameObject> go) { t.SetUIGameObject(std::move(go)); })
        .Property("IsShowing", &UINoticeTip::IsShowing)
        .Property("isDone", &UINoticeTip::isDone)
        .Property("progress", &UINoticeTip::progress)
        .Method("InitGo", [](UINoticeTip& t, const engine::Ref<engine::GameObject>& go) { t.InitGo(go); })
        .Method("ShowOneButtonTip", [](UINoticeTip& t, S title, S content,
                                       S b1) { t.ShowOneButtonTip(title, content, b1, nullptr); })
        .Method("ShowOneButtonTip", &UINoticeTip::ShowOneButtonTip)
        .Method("ShowTwoButtonTip",
                [](UINoticeTip& t, S title, S content, S b1, S b2) {
                    // Null callbacks are allowed: a press is still recorded in LastClickIndex and
                    // the dialog still closes.
                    t.ShowTwoButtonTip(title, content, b1, b2, nullptr, nullptr);
                })
        .Method("ShowTwoButtonTip", &UINoticeTip::ShowTwoButtonTip)
        .Method("ShowThreeButtonTip",
                [](UINoticeTip& t, S title, S content, S b1, S b2, S b3) {
                    t.ShowThreeButtonTip(title, content, b1, b2, b3, nullptr, nullptr, nullptr);
                })
        .Method("ShowThreeButtonTip", &UINoticeTip::ShowThreeButtonTip)
        .Method("HideTip", &UINoticeTip::HideTip)
        .Method("WaitForResponse", &UINoticeTip::WaitForResponse)
        .Method("IsDone", &UINoticeTip::isDone)
        .Method("Dispose", &UINoticeTip::Dispose);
}
