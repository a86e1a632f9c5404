/*
 * Looks up a launch text in a fixed table and hands back a reference. The table and the fallback
 * text are both static, so the reference stays valid until the program ends.
 */
#include "update/language_manager.h"

#include <map>

namespace {

// The transparent std::less<> lets find take a string_view directly, without building a
// std::string for each lookup.
const std::map<std::string, std::string, std::less<>>& Table() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"temp1", "正在检测资源更新..."},
        {"temp2", "网络错误"},
        {"temp3", "检测更新失败，请确认网络已经连接！"},
        {"temp4", "重试"},
        {"temp5", "获取{0}版本文件列表失败！"},
        {"temp6", "更新提示"},
        {"temp7", "本次更新需要下载{0}资源！"},
        {"temp8", "确定"},
        {"temp9", "正在更新资源..."},
        {"temp10", "游戏更新失败，ErrorCode 0"},
        {"temp11", "磁盘空间不足，请确认磁盘空间"},
        {"temp12", "文件下载失败，请确认网络已经连接！"},
        {"temp13", "请求超时，请确认网络已经连接！"},
        {"temp14", "错误"},
        {"temp15", "正在准备资源..."},
        {"temp16", "正在更新资源"},
        {"temp17", "文件数量"},
        {"temp18", "正在准备资源......"},
    };
    return table;
}

}  // namespace

const std::string& LanguageManager::get(std::string_view key) {
    static const std::string empty;
    const auto& t = Table();
    auto it = t.find(key);
    return it == t.end() ? empty : it->second;
}
