/*
 * Reads the table text from the settings and forces it to the fixed length before a reader sees
 * it.
 */
#include "core/define.h"

#include "core/build_settings.h"
#include "core/logger.h"

namespace {

std::u16string MakeTable() {
    std::string text = mrv::BuildSettings::GetString("scrambler_key_oooo");
    // The setting is plain ASCII; each byte is one 16-bit character.
    std::u16string table(text.begin(), text.end());
    if (table.size() != Define::kSize) {
        Logger::LogError("Define: scrambler_key_oooo needs {0} characters, has {1}", Define::kSize,
                         table.size());
        // "abc" becomes "abc000"; "abcdefgh" becomes "abcdef".
        table.resize(Define::kSize, u'0');
    }
    return table;
}

}  // namespace

const std::u16string& Define::oooo() {
    // Built once, even with several threads calling; later changes to the setting do not reach it.
    static const std::u16string table = MakeTable();
    return table;
}
