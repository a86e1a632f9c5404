#pragma once
// Addresses used as light-userdata keys in the Lua registry.
namespace binding::keys {
inline const char kCache = 0;          // weak-valued table: object address -> userdata
inline const char kTypeTables = 0;     // ClassInfo* -> type table
inline const char kTypeMarker = 0;     // key inside a type table -> ClassInfo*
inline const char kListeners = 0;      // event address -> { [fn] = id }
inline const char kErrorObserver = 0;  // function (message, thread) told of caught Lua errors
}  // namespace binding::keys
