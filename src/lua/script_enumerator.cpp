/*
 * Steps through either a stored vector or the results of repeated Lua calls, keeping the latest
 * value in current_ until done_ stops further steps.
 */
#include "lua/script_enumerator.h"

#include <stdexcept>

#include "binding/convert.h"

namespace scriptc {

bool ScriptEnumerator::MoveNext() {
    if (done_) return false;
    if (generated_) {
        try {
            current_ = next_.Call<binding::LuaRef>();
        } catch (...) {
            done_ = true;
            current_ = {};
            throw;
        }
        if (!current_.Valid()) done_ = true;
        return !done_;
    }
    // The signed cast matters because index_ starts at -1; two items give 0, 1, then the end at 2.
    if (++index_ >= static_cast<long>(items_.size())) {
        done_ = true;
        current_ = {};
        return false;
    }
    current_ = items_[static_cast<size_t>(index_)];
    return true;
}

void ScriptEnumerator::Reset() {
    if (generated_) throw std::logic_error("Reset: an enumerator over a function cannot start again");
    index_ = -1;
    done_ = false;
    current_ = {};
}

}  // namespace scriptc
