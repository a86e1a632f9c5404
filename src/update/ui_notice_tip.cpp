/*
 * Shows a dialog whose parts are found by path below an object handed in from outside.
 * SetUIGameObject stores that object and InitGo looks up its texts and buttons; each Show method
 * then clears the previous state through BeginShow, switches on the buttons it needs, fills in the
 * texts and binds the callbacks. A click runs its callback, records the button's index in the
 * static LastClickIndex and hides the dialog. WaitForResponse and isDone learn of the answer by
 * reading that index, so an object must be set and a Show method called before waiting.
 */
#include "update/ui_notice_tip.h"

#include <exception>

#include "core/logger.h"
#include "engine/scene/transform.h"

// -1 stands for no answer yet; showing a dialog sets it back to that.
int UINoticeTip::LastClickIndex = -1;

namespace {

// Gives an empty reference when the path is not found. The helpers below and BindCallback skip
// empty references, so a dialog lacking one of these objects still works with the others.
template <class T>
engine::Ref<T> FindIn(const engine::Ref<engine::GameObject>& root, std::string_view path) {
    auto t = root->transform()->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : engine::Ref<T>();
}

engine::Ref<engine::GameObject> FindGo(const engine::Ref<engine::GameObject>& root, std::string_view path) {
    auto t = root->transform()->Find(path);
    return t ? t->gameObject() : engine::Ref<engine::GameObject>();
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->SetText(s);
}

void SetActive(const engine::Ref<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}

}  // namespace

// Handing in the current object again changes nothing, so a dialog on show keeps its buttons and
// listeners.
void UINoticeTip::SetUIGameObject(engine::Ref<engine::GameObject> value) {
    if (value.get() == go.get()) return;
    go = std::move(value);
    if (go) InitGo(go);
}

void UINoticeTip::InitGo(const engine::Ref<engine::GameObject>& dialog) {
    if (!dialog) return;
    titleText = FindIn<engine::Text>(dialog, "Canvas/BgRoot/BgParent/WinTitle");
    noticeText = FindIn<engine::Text>(dialog, "Canvas/ContentRoot/NoticeInfo");
    buttonOneText = FindIn<engine::Text>(dialog, "Canvas/ContentRoot/ButtonOne/Button/text");
    buttonTwoText = FindIn<engine::Text>(dialog, "Canvas/ContentRoot/ButtonTwo/Button/text");
    buttonThreeText = FindIn<engine::Text>(dialog, "Canvas/ContentRoot/ButtonThree/Button/text");
    buttonOne = FindIn<engine::Button>(dialog, "Canvas/ContentRoot/ButtonOne/Button");
    buttonTwo = FindIn<engine::Button>(dialog, "Canvas/ContentRoot/ButtonTwo/Button");
    buttonThree = FindIn<engine::Button>(dialog, "Canvas/ContentRoot/ButtonThree/Button");
    buttonOneGo = FindGo(dialog, "Canvas/ContentRoot/ButtonOne");
    buttonTwoGo = FindGo(dialog, "Canvas/ContentRoot/ButtonTwo");
    buttonThreeGo = FindGo(dialog, "Canvas/ContentRoot/ButtonThree");
    // The new object takes on the current visibility. This is false until something is shown, so
    // the first object handed in is hidden here.
    ResetView(isShowing_);
}

bool UINoticeTip::BeginShow() {
    if (!go) {
        Logger::LogError("You should set UIGameObject first!");
        return false;
    }
    ResetView(true);
    return true;
}

// Uses the middle button, yet reports index 0: the index counts the buttons shown, not their
// places in the dialog.
void UINoticeTip::ShowOneButtonTip(const std::string& title, const std::string& content,
                                   const std::string& btnText, Callback callback) {
    if (!BeginShow()) return;
    SetActive(buttonTwoGo, true);
    SetText(titleText, title);
    SetText(noticeText, content);
    SetText(buttonTwoText, btnText);
    BindCallback(0, buttonTwo, std::move(callback));
}

// Uses the outer two buttons: ButtonOne reports 0 and ButtonThree reports 1, whereas in the
// three-button dialog ButtonThree reports 2.
void UINoticeTip::ShowTwoButtonTip(const std::string& title, const std::string& content,
                                   const std::string& btnText1, const std::string& btnText2,
                                   Callback callback1, Callback callback2) {
    if (!BeginShow()) return;
    SetActive(buttonOneGo, true);
    SetActive(buttonThreeGo, true);
    SetText(titleText, title);
    SetText(noticeText, content);
    SetText(buttonOneText, btnText1);
    SetText(buttonThreeText, btnText2);
    BindCallback(0, buttonOne, std::move(callback1));
    BindCallback(1, buttonThree, std::move(callback2));
}

void UINoticeTip::ShowThreeButtonTip(const std::string& title, const std::string& content,
                                     const std::string& btnText1, const std::string& btnText2,
                                     const std::string& btnText3, Callback callback1, Callback callback2,
                                     Callback callback3) {
    if (!BeginShow()) return;
    SetActive(buttonOneGo, true);
    SetActive(buttonTwoGo, true);
    SetActive(buttonThreeGo, true);
    SetText(titleText, title);
    SetText(noticeText, content);
    SetText(buttonOneText, btnText1);
    SetText(buttonTwoText, btnText2);
    SetText(buttonThreeText, btnText3);
    BindCallback(0, buttonOne, std::move(callback1));
    BindCallback(1, buttonTwo, std::move(callback2));
    BindCallback(2, buttonThree, std::move(callback3));
}

// Hiding is not an answer: LastClickIndex stays as it is, so a task waiting on it goes on waiting.
void UINoticeTip::HideTip() {
    SetActive(go, false);
}

// Looks only at the static index, so an answer left from an earlier dialog ends the wait at once;
// call it after the Show method, which clears the index.
engine::Task UINoticeTip::WaitForResponse() {
    engine::WaitUntil answered{[] { return LastClickIndex != -1; }};
    co_await answered;
}

bool UINoticeTip::isDone() const {
    return go && LastClickIndex != -1;
}

void UINoticeTip::Dispose() {
    if (go) engine::Object::Destroy(go);
}

void UINoticeTip::ResetView(bool isShow) {
    isShowing_ = isShow;
    // Cleared only on showing. The hide that follows a click must leave the answer in place for
    // WaitForResponse and isDone.
    if (isShow) LastClickIndex = -1;
    if (!go) return;
    go->SetActive(isShow);
    SetActive(buttonOneGo, false);
    SetActive(buttonTwoGo, false);
    SetActive(buttonThreeGo, false);
    // Without this, a button used by several dialogs in turn would also run the callbacks of the
    // earlier ones.
    for (const auto& b : {buttonOne, buttonTwo, buttonThree})
        if (b) b->onClick.RemoveAllListeners();
}

void UINoticeTip::BindCallback(int index, const engine::Ref<engine::Button>& button, Callback callback) {
    if (!button) return;
    auto self = SelfRef<UINoticeTip>();
    button->onClick.AddListener([self, index, callback = std::move(callback)] {
        // A failing callback must not leave the dialog up with no answer recorded.
        if (callback) {
            try {
                callback();
            } catch (const std::exception& e) {
                Logger::LogError("UINoticeTip button {0} callback got exception {1}", index, e.what());
            }
        }
        // Recorded after the callback, so whoever waits for the answer goes on only when the
        // callback has finished.
        LastClickIndex = index;
        if (self) self->ResetView(false);
    });
}
