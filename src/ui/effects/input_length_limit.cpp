/*
 * Cuts the text of an input field to a budget in which wide characters cost 2 and narrow ones 1.
 * Check reads the field, GetSplitName picks one of four rules for what is wide, and Trim keeps the
 * longest prefix that fits. Start has to run first, since it finds the field and takes its
 * character limit as the budget.
 */
#include "ui/effects/input_length_limit.h"

#include <functional>
#include <vector>

#include "engine/base/debug.h"

namespace {

// The UTF-8 sequences of a text, one per character (a stray byte is a character of its own).
std::vector<std::string> Characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xE4 >> 4 is 14, so three bytes.
        size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + n > s.size()) n = 1;
        // A byte that is no continuation sets n to 1, which also ends this loop.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Expects a piece made by Characters, so one to four bytes; a stray byte gives its own value.
uint32_t CodePoint(const std::string& ch) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
        case 1:
            return b(0);
        case 2:
            return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
        case 3:
            return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
        default:
            return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    }
}

// The prefix whose weights stay within the budget.
std::string Trim(const std::string& text, int limit, const std::function<int(const std::string&)>& weight) {
    std::string out;
    int sum = 0;
    for (const auto& ch : Characters(text)) {
        int w = weight(ch);
        // Stops at the first character that does not fit, without trying later, narrower ones.
        // With a limit of 5, three wide characters add up to 2, 4, 6, so two are kept.
        if (sum + w > limit) break;
        sum += w;
        out += ch;
    }
    return out;
}

}  // namespace

void InputLengthLimit::Start() {
    input = GetComponent<engine::InputField>();
    if (input) limieCount = input->characterLimit();
}

void InputLengthLimit::Check() {
    if (input) input->SetText(GetSplitName(static_cast<int>(m_SplitType)));
}

std::string InputLengthLimit::GetSplitName(int checkType) const {
    if (!input) return {};
    auto chars = Characters(input->text());
    std::string text;
    // Each character weighs at least 1, so no more than limieCount can survive; the early cut
    // loses nothing and spares the rules a long text.
    for (size_t i = 0; i < chars.size() && static_cast<int>(i) < limieCount + 1; ++i) text += chars[i];
    switch (checkType) {
        case 1:
            return SplitNameByASCII(text);
        case 2:
            return SplitNameByGB(text);
        case 3:
            return SplitNameByUnicode(text);
        case 4:
            return SplitNameByUTF8(text);
        default:
            return {};
    }
}

std::string InputLengthLimit::SplitNameByASCII(const std::string& text) const {
    // Not ASCII encodes as "?", so a real "?" weighs as much as a wide character.
    return Trim(text, limieCount,
                [](const std::string& ch) { return CodePoint(ch) > 0x7F || ch == "?" ? 2 : 1; });
}

std::string InputLengthLimit::SplitNameByGB(const std::string& text) const {
    // The platform's default encoding here is UTF-8: more than one byte is wide.
    return Trim(text, limieCount, [](const std::string& ch) { return ch.size() > 1 ? 2 : 1; });
}

std::string InputLengthLimit::SplitNameByUnicode(const std::string& text) const {
    // Characters up to U+00FF count as narrow, so "é" costs 1 here but 2 under the GB rule.
    return Trim(text, limieCount, [](const std::string& ch) { return CodePoint(ch) > 0xFF ? 2 : 1; });
}

std::string InputLengthLimit::SplitNameByUTF8(const std::string& text) const {
    return Trim(text, limieCount, [&text](const std::string& ch) {
        std::string line = "[" + text + "]";
        for (unsigned char b : ch) {
            std::string bits;
            // Takes bits from the low end and inserts each in front, so 0x41 becomes "1000001"
            // without leading zeros.
            for (unsigned v = b; v; v >>= 1) bits.insert(bits.begin(), static_cast<char>('0' + (v & 1)));
            line += (bits.empty() ? "0" : bits) + "  ";
        }
        engine::Debug::Log(line);
        engine::Debug::Log("字节数=" + std::to_string(ch.size()));
        return ch.size() > 1 ? 2 : 1;
    });
}
