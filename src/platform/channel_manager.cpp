/*
 * Chooses the app's channel from the package name and passes initialisation, download and install
 * requests on to the platform. Callbacks are stored before the platform is asked to start, and the
 * matching completion method takes them out and calls them.
 */
#include "platform/channel_manager.h"

#include <charconv>
#include <stdexcept>

#include "core/logger.h"
#include "platform/android_sdk_helper.h"
#include "platform/test_channel.h"

namespace platform {
namespace {

bool ParseChannelType(const std::string& text, ChannelType& out) {
    if (text == "Test") {
        out = ChannelType::Test;
        return true;
    }
    // A decimal number names a type by value, as the platform's enumeration parser allows.
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    if (b == std::string::npos) return false;
    // Works on the text between the outer spaces: " +7 " gives "+7", then "7", because
    // std::from_chars accepts a minus but no plus. "7x" fails as parsing stops before the end, and
    // 2147483648 fails as out of range. A number needs no matching enumerator.
    std::string_view digits(text.data() + b, e - b + 1);
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    int32_t v = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || p != digits.data() + digits.size() || digits.empty()) return false;
    out = static_cast<ChannelType>(v);
    return true;
}

}  // namespace

void ChannelManager::Init(const std::string& packageName) {
    // Stored before the name is parsed, so when CreateChannel throws, packageName() already
    // returns the new name while channel keeps its previous value.
    packageName_ = packageName;
    channel = CreateChannel(packageName);
}

std::shared_ptr<BaseChannel> ChannelManager::CreateChannel(const std::string& packageName) {
    ChannelType type;
    if (!ParseChannelType(packageName, type))
        throw std::invalid_argument("Requested value '" + packageName + "' was not found.");
    return std::make_shared<TestChannel>();
}

void ChannelManager::InitSDK(std::function<void()> delFun) {
    initDelFun = std::move(delFun);
    if (!channel) return;
    auto ch = channel;  // the completion may replace the channel
    ch->Init();
    ch->DataTrackInit();
}

void ChannelManager::InitSDKComplete(const std::string& msg) {
    Logger::platChannel = packageName_;
    // Cleared before the call, so a callback that starts another initialisation keeps its own.
    auto fn = std::move(initDelFun);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    initDelFun = nullptr;
    if (fn) fn();
}

void ChannelManager::StartDownLoadGame(const std::string& url, std::function<void()> succeed,
                                       std::function<void()> fail, std::function<void(int32_t)> progress,
                                       const std::string& saveName) {
    downLoadGameSucceed = std::move(succeed);
    downLoadGameFail = std::move(fail);
    downLoadGameProgress = std::move(progress);
    // With no channel nothing starts, and the callbacks just stored stay in place.
    if (channel) channel->DownloadGame({url, saveName});
}

void ChannelManager::DownLoadGameProgress(int32_t progress) {
    if (downLoadGameProgress) downLoadGameProgress(progress);
}

void ChannelManager::DownLoadGameEnd(bool succeed) {
    // All three go before the call: a callback that starts a new download keeps the new ones.
    auto ok = std::move(downLoadGameSucceed);
    auto fail = std::move(downLoadGameFail);
    downLoadGameSucceed = nullptr;
    downLoadGameFail = nullptr;
    downLoadGameProgress = nullptr;
    if (succeed && ok) ok();
    if (!succeed && fail) fail();
}

void ChannelManager::InstallGame(std::function<void()> succeed, std::function<void()> fail) {
    // Installing shares the download's callback slots: it replaces those of a download still
    // pending, and DownLoadGameEnd calls whichever pair is stored. The progress callback is left
    // alone.
    downLoadGameSucceed = std::move(succeed);
    downLoadGameFail = std::move(fail);
    platform::AndroidSDKHelper::FuncCall("InstallApk", {});
}

bool ChannelManager::IsInternalVersion() const {
    // Having no channel counts as internal.
    return !channel || channel->IsInternalChannel();
}

}  // namespace platform
